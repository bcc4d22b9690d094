// The main frame: its layers, the grey-out and the menu slide, the top bar,
// the search field, the playlist's edit mode and the entry points of links.
#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "platform/NotificationCenter.h"
#include "service/model/MYRTerm.h"
#include "shell/MYRAppController.h"
#include "shell/MYRMainViewController.h"
#include "shell/MYRNavigationView.h"
#include "tests/shell/MainFrameTestSetup.h"
#include "tests/shell/RecordingBrowsingScreens.h"
#include "tests/shell/ShellTestBed.h"
#include "tests/support/LayoutAudit.h"
#include "toolkit/views/WJViewFade.h"

#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <cmath>

// Stands for the search-results screen, which the shell knows by class name.
class MYRSearchResultsView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

class TestShellMainFrame : public QObject, private MainFrameTestSetup
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(setUp());
        QVERIFY(MainFrameTestSetup::showMainFrameAndWaitForMenu());
        main = controller()->mainViewController();
        QVERIFY(main);
        menu = main->navigationView();
        QVERIFY(menu);
    }

    void cleanup()
    {
        orvio::NotificationCenter::defaultCenter().removeObserver(&observer);
        tearDown();
        orvio::DeviceProfile::resetCurrent();
    }

    // Every control of the top bar lies inside the frame: those on the right
    // keep to the right edge, the titles keep clear of the buttons and of the
    // open search field; on the tablet they stay where the form puts them.
    void topBarFitsTheDevice_data() { deviceRows(); }
    void topBarFitsTheDevice()
    {
        QFETCH(bool, phone);
        QVERIFY(showFrameAs(phone));
        const int width = main->view()->width();
        QCOMPARE(main->view()->size(), orvio::DeviceProfile::current().screenSize().toSize());
        const QRect bar = main->topBarView()->rect();
        for (QWidget *control :
             std::initializer_list<QWidget *>{main->showNavigationButton(), main->logoImageView(),
                                              main->titleLabel(), main->searchResultsTopBarView(),
                                              main->searchButton(), main->removeButton(), main->doneButton()})
            QVERIFY2(bar.contains(control->geometry()), control->objectName().toLatin1());
        QCOMPARE(main->searchButton()->geometry().right(), width - 11); // the form's margin
        QCOMPARE(main->doneButton()->geometry().right(), width - 17);
        QCOMPARE(main->logoImageView()->geometry().center().x() + 1, width / 2);
        QCOMPARE(main->titleLabel()->geometry().center().x() + 1, width / 2);
        QVERIFY(main->titleLabel()->x() > main->showNavigationButton()->geometry().right());
        QVERIFY(main->titleLabel()->geometry().right() < main->searchButton()->x());
        main->searchTapped();
        QVERIFY(main->searchResultsTopBarView()->geometry().right() < main->searchView()->x());
        QVERIFY(main->searchView()->geometry().right() < width);
        if (!phone) {
            QCOMPARE(main->searchButton()->geometry(), QRect(966, 8, 48, 48));
            QCOMPARE(main->titleLabel()->geometry().left(), 212);
            QCOMPARE(main->searchResultsTopBarView()->geometry(), QRect(212, 0, 560, 63));
        }
    }

    // In the playlist's edit mode the title stays clear of REMOVE and DONE
    // (on the phone REMOVE (1) lay over "MY PLAYLIST"), centred on the bar
    // while it fits there; the bar's texts read as the audit reads them.
    void editModeTitleClearOfItsButtons_data() { deviceRows(); }
    void editModeTitleClearOfItsButtons()
    {
        QFETCH(bool, phone);
        QVERIFY(showFrameAs(phone));
        main->setHearderTitle(QStringLiteral("My Playlist"));
        orvio::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(MYRMainViewController::kEditPlaylistNotification));
        QAbstractButton *remove = main->removeButton();
        // Titled and widened leftwards as the playlist screen does.
        remove->setText(QStringLiteral("REMOVE (12)"));
        const int wanted = remove->sizeHint().width();
        remove->setGeometry(remove->geometry().right() + 1 - wanted, remove->y(), wanted, remove->height());
        remove->show();
        const auto audit = [&] {
            return LayoutAudit(window.get())
                .within(main->topBarView())
                .lines(LayoutAudit::picture(window.get()))
                .join(QLatin1Char('\n'));
        };
        QVERIFY2(audit().isEmpty(), qPrintable(audit()));
        QVERIFY(main->titleLabel()->geometry().right() < remove->x());
        if (!phone)
            QCOMPARE(main->titleLabel()->geometry().center().x() + 1, main->view()->width() / 2);
        // Picked titles dropped: the title is centred again beside DONE.
        remove->hide();
        QVERIFY2(audit().isEmpty(), qPrintable(audit()));
        QCOMPARE(main->titleLabel()->geometry().center().x() + 1, main->view()->width() / 2);
    }

    // The menu fills the frame's height with its join entry at the bottom and
    // the scroll view between the fixed entries and the join entry, tall
    // enough for a pillar's title and three of its rows (on the phone too,
    // whose 320 points the fixed entries once left 108 of); its sections are
    // as wide as the scroll view's viewport, so a scroll bar cuts none of the
    // pillar lines.
    void menuFitsTheDevice_data() { deviceRows(); }
    void menuFitsTheDevice()
    {
        QFETCH(bool, phone);
        QVERIFY(showFrameAs(phone));
        main->showNavigation();
        QCOMPARE(menu->height(), main->view()->height());
        QCOMPARE(menu->joinButton()->geometry().bottom(), menu->height() - 1);
        QScrollArea *scroll = menu->scrollView();
        QVERIFY(scroll->y() >= menu->settingsButton()->geometry().bottom());
        QCOMPARE(scroll->geometry().bottom() + 1, menu->joinButton()->y());
        QVERIFY(scroll->height() >= MYRNavigationView::kFirstSectionY + MYRNavigationView::kHeaderLabelHeight
                                        + 3 * (MYRNavigationView::kRowHeight + MYRNavigationView::kSeparatorHeight));
        // The fixed entries keep clear of each other and of the header.
        const QList<QWidget *> fixed{menu->findChild<QWidget *>(QStringLiteral("headerView")), menu->homeButton(),
                                     menu->guidesButton(), menu->settingsButton(), scroll, menu->joinButton()};
        for (qsizetype i = 0; i < fixed.size(); ++i) {
            for (qsizetype j = i + 1; j < fixed.size(); ++j)
                QVERIFY2(!fixed[i]->geometry().intersects(fixed[j]->geometry()), qPrintable(fixed[j]->objectName()));
        }

        // The demo catalogue's sections are taller than the scroll view on both devices.
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        const int visibleWidth = scroll->viewport()->width();
        QVERIFY(visibleWidth < scroll->width());
        QCOMPARE(menu->sectionsView()->width(), visibleWidth);
        int lines = 0;
        for (QWidget *part : menu->sectionsView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            QVERIFY(part->geometry().right() < visibleWidth);
            if (part->height() == MYRNavigationView::kHeaderLineHeight) {
                QCOMPARE(part->geometry().right(), visibleWidth - 1); // the whole line shows
                ++lines;
            }
        }
        QCOMPARE(lines, 3);
    }

    // The title's colour (a category's, from the service) is shown as given
    // when it reads on the white bar, and darkened to 3:1, keeping its hue,
    // when it is too light (the home teal, a pale category).
    void titleColourReadsOnTheBar_data()
    {
        QTest::addColumn<QColor>("given");
        QTest::addColumn<bool>("kept");
        QTest::newRow("dark slate") << QColor(92, 115, 138) << true;
        QTest::newRow("link purple") << QColor(115, 66, 133) << true;
        QTest::newRow("home teal") << QColor(0, 201, 201) << false;
        QTest::newRow("pale yellow") << QColor(250, 240, 150) << false;
        QTest::newRow("white") << QColor(Qt::white) << false;
    }
    void titleColourReadsOnTheBar()
    {
        QFETCH(QColor, given);
        QFETCH(bool, kept);
        main->setHearderTitle(QStringLiteral("Yoga"));
        main->setHeaderColor(given);
        const QColor shown = main->titleLabel()->palette().color(QPalette::WindowText);
        const QImage bar = main->topBarView()->grab().toImage();
        const auto luminance = [](const QColor &c) {
            const auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
        };
        QVERIFY((1.05) / (luminance(shown) + 0.05) >= 3.0);
        QCOMPARE(bar.pixelColor(main->titleLabel()->x() + 2, main->titleLabel()->y() + 2), QColor(Qt::white));
        if (kept) {
            QCOMPARE(shown, given);
        } else {
            QVERIFY(shown != given);
            if (given.saturation() > 0)
                QVERIFY(qAbs(shown.hsvHue() - given.hsvHue()) <= 3);
        }
    }

    // The menu and the overlays go into the frame's own view, above the
    // container of the top bar, the content and the grey-out.
    void layers()
    {
        QWidget *view = main->view();
        QWidget *container = main->grayOutView()->parentWidget();
        QCOMPARE(menu->parentWidget(), view);
        QCOMPARE(container->parentWidget(), view);
        QVERIFY(view->children().indexOf(menu) > view->children().indexOf(container));
        QCOMPARE(main->contentView()->parentWidget(), container);
        QCOMPARE(menu->geometry(), QRect(-320, 0, 320, 768));
        QVERIFY(main->grayOutView()->isHidden());
        QVERIFY(main->removeButton()->isHidden());
        QVERIFY(main->doneButton()->isHidden());
        QCOMPARE(controller()->homeView()->parentWidget(), main->contentView());
        QCOMPARE(main->supportedInterfaceOrientations(), MYRMainViewController::kOrientationMaskLandscape);
        main->setAllowLandscapeOrientation(true);
        QCOMPARE(main->supportedInterfaceOrientations(), MYRMainViewController::kOrientationMaskAll);
    }

    // Opening the menu brings the grey-out; a tap on it closes both.
    void grayoutTapClosesTheMenu()
    {
        main->showNavigation();
        QCOMPARE(menu->x(), 0);
        QVERIFY(!main->grayOutView()->isHidden());
        QCOMPARE(WJView::alpha(main->grayOutView()), 1.0);
        QVERIFY(!main->isGrayoutInactive());

        main->grayOutView()->click();
        QCOMPARE(menu->x(), -320);
        QVERIFY(main->grayOutView()->isHidden());
    }

    // Inactive, the grey-out ignores taps and menu closes until it is
    // hidden; then it works again. The two notifications fade it in and out.
    void inactiveGrayoutUntilHidden()
    {
        main->showNavigation();
        main->showInactiveGrayout();
        main->grayOutView()->click();
        main->hideNavigation();
        QCOMPARE(menu->x(), 0);
        QVERIFY(!main->grayOutView()->isHidden());

        orvio::NotificationCenter &center = orvio::NotificationCenter::defaultCenter();
        center.postNotification(QString::fromLatin1(MYRMainViewController::kHideGrayoutNotification));
        QVERIFY(main->grayOutView()->isHidden());
        QVERIFY(!main->isGrayoutInactive());
        center.postNotification(QString::fromLatin1(MYRMainViewController::kShowGrayoutNotification));
        QVERIFY(!main->grayOutView()->isHidden());
        main->grayOutView()->click();
        QCOMPARE(menu->x(), -320);
        QVERIFY(main->grayOutView()->isHidden());
    }

    // Closing the menu closes the search field, except over search results.
    void closingTheMenuClosesTheSearch_data()
    {
        QTest::addColumn<bool>("searchResultsInFront");
        QTest::newRow("over search results") << true;
        QTest::newRow("over another screen") << false;
    }

    void closingTheMenuClosesTheSearch()
    {
        QFETCH(bool, searchResultsInFront);
        if (searchResultsInFront)
            (new MYRSearchResultsView(main->contentView()))->show();
        main->searchTapped();
        main->searchTextField()->setText(QStringLiteral("yoga"));
        main->showNavigation();
        main->hideNavigation();

        QCOMPARE(!main->searchView()->isHidden(), searchResultsInFront);
        QCOMPARE(main->searchButton()->isHidden(), searchResultsInFront);
        QCOMPARE(main->searchTextField()->text(), searchResultsInFront ? QStringLiteral("yoga") : QString());
        QVERIFY(screens->calls.isEmpty());
    }

    // The search field grows out of the button (centred 126 points from the
    // right edge) and shrinks back into it (34 points); closing it over search
    // results takes them out of the content view.
    void searchFieldOpensAndCloses()
    {
        const int screenWidth = qRound(orvio::DeviceProfile::current().screenSize().width());
        main->searchTapped();
        QVERIFY(!main->searchView()->isHidden());
        QCOMPARE(main->searchView()->geometry().center().x() + 1, screenWidth - 126);
        QCOMPARE(WJView::alpha(main->searchView()), 1.0);
        QVERIFY(main->searchButton()->isHidden());

        (new MYRSearchResultsView(main->contentView()))->show();
        main->closeSearchTapped();
        QVERIFY(main->searchView()->isHidden());
        QVERIFY(!main->searchButton()->isHidden());
        QCOMPARE(WJView::alpha(main->searchButton()), 1.0);
        QVERIFY(qAbs(main->searchView()->geometry().center().x() - (screenWidth - 34)) <= 1);
        QCOMPARE(screens->calls, QStringList({"removeSearchResults"}));
    }

    // With text in it, the field shows one control, its close action: no
    // second, identical clear button beside it.
    void searchFieldHasOneControl()
    {
        main->searchTapped();
        main->searchTextField()->setText(QStringLiteral("yoga"));
        const QList<QToolButton *> controls = main->searchTextField()->findChildren<QToolButton *>();
        QCOMPARE(controls.size(), 1);
        controls.first()->click();
        QVERIFY(main->searchView()->isHidden());
        QCOMPARE(main->searchTextField()->text(), QString());
    }

    // Return searches for a text that is not empty, and always answers true.
    void returnInTheSearchField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blank counts as text") << " " << QStringList({"search  "});
        QTest::newRow("text") << "Hatha" << QStringList({"search Hatha"});
    }

    void returnInTheSearchField()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, calls);
        main->searchTapped();
        main->searchTextField()->setText(text);
        QVERIFY(main->textFieldShouldReturn());
        QCOMPARE(screens->calls, calls);
    }

    // The top bar: the logo, a title in upper case, or the search-results
    // bar; closing the search brings back what was shown before.
    void headerTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<bool>("searchBar");
        QTest::addColumn<bool>("logoAfterClosing");
        QTest::newRow("logo") << "MYR_HEADER_LOGO" << true << QString() << false << true;
        QTest::newRow("lower case") << "yoga classes" << false << "YOGA CLASSES" << false << false;
        // Over the home screen's logo: closing the search brings the logo back.
        QTest::newRow("search results") << orvio::localizedString("SEARCH RESULTS") << false << QString() << true
                                        << true;
    }

    void headerTitles()
    {
        QFETCH(QString, title);
        QFETCH(bool, logo);
        QFETCH(QString, shownTitle);
        QFETCH(bool, searchBar);
        QFETCH(bool, logoAfterClosing);
        main->setHearderTitle(title);
        QCOMPARE(!main->logoImageView()->isHidden(), logo);
        QCOMPARE(!main->titleLabel()->isHidden(), !shownTitle.isNull());
        if (!shownTitle.isNull())
            QCOMPARE(main->titleLabel()->text(), shownTitle);
        QCOMPARE(!main->searchResultsTopBarView()->isHidden(), searchBar);
        QCOMPARE(!main->searchResultsTitleLabel()->isHidden(), searchBar);

        main->searchTapped();
        main->closeSearchTapped();
        QVERIFY(main->searchResultsTopBarView()->isHidden());
        QCOMPARE(!main->logoImageView()->isHidden(), logoAfterClosing);
        QCOMPARE(main->titleLabel()->isHidden(), logoAfterClosing);
    }

    // The playlist's edit mode: its notifications switch the top bar; REMOVE
    // and DONE post theirs, DONE also ending the mode here.
    void playlistEditMode()
    {
        QStringList posted;
        orvio::NotificationCenter &center = orvio::NotificationCenter::defaultCenter();
        for (const char *name : {MYRMainViewController::kRemoveFromPlaylistNotification,
                                 MYRMainViewController::kDoneEditingPlaylistNotification}) {
            center.addObserver(&observer, QString::fromLatin1(name), nullptr,
                               [&posted](const orvio::Notification &note) { posted.append(note.name); });
        }

        center.postNotification(QString::fromLatin1(MYRMainViewController::kEditPlaylistNotification));
        QVERIFY(!main->doneButton()->isHidden());
        QVERIFY(main->searchButton()->isHidden());
        QVERIFY(main->showNavigationButton()->isHidden());
        QVERIFY(main->searchView()->isHidden());
        main->removeButton()->show(); // the playlist shows it once titles are picked

        main->removeButton()->click();
        main->doneButton()->click();
        QCOMPARE(posted, QStringList({"NOTIFICATION_REMOVE_FROM_PLAYLIST", "NOTIFICATION_DONE_EDITING_PLAYLIST"}));
        QVERIFY(main->doneButton()->isHidden());
        QVERIFY(main->removeButton()->isHidden());
        QVERIFY(!main->searchButton()->isHidden());
        QVERIFY(!main->showNavigationButton()->isHidden());
        // The closed search field is back in the bar but lets taps through to the button.
        QVERIFY(main->searchView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Link entry points: the two guide sub-categories by id, a sub-category
    // of the menu by tid (in the link colour), nothing for what is unknown.
    void linkEntryPoints_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("my yoga guides") << "guide" << "26706" << "MY YOGA GUIDES";
        QTest::newRow("growth guides") << "guide" << "26806" << "SPIRITUAL GROWTH GUIDES";
        QTest::newRow("other guide id") << "guide" << "26711" << QString();
        QTest::newRow("guide id as sub-category") << "subCategory" << "26806" << "SPIRITUAL GROWTH GUIDES";
        QTest::newRow("menu sub-category") << "subCategory" << "26712" << "Meditation";
        QTest::newRow("unknown sub-category") << "subCategory" << "555" << QString();
        QTest::newRow("link parameters") << "filter" << "26716" << "Workouts";
        QTest::newRow("unknown link parameters") << "filter" << "555" << QString();
    }

    void linkEntryPoints()
    {
        QFETCH(QString, entry);
        QFETCH(QString, id);
        QFETCH(QString, shownName);
        int categoryLoadedSeen = 0;
        orvio::NotificationCenter::defaultCenter().addObserver(
            main, QString::fromLatin1(MYRAppController::kCategoryLoadedNotification), nullptr,
            [&](const orvio::Notification &) { ++categoryLoadedSeen; });
        const auto forget = qScopeGuard([this] {
            orvio::NotificationCenter::defaultCenter().removeObserver(
                main, QString::fromLatin1(MYRAppController::kCategoryLoadedNotification));
        });

        if (entry == QLatin1String("guide")) {
            main->showDeepLinkGuideWithUID(id);
        } else if (entry == QLatin1String("subCategory")) {
            main->showDeepLinkSubCategoryWithTID(id);
        } else {
            controller()->setDeepLinkParams(QVariantMap{{"nid", id}, {"type", "category"}});
            main->showDeepLinkSubCategoryWithFilter();
            // The frame no longer waits for the menu.
            orvio::NotificationCenter::defaultCenter().postNotification(
                QString::fromLatin1(MYRAppController::kCategoryLoadedNotification));
            QCOMPARE(categoryLoadedSeen, 0);
        }
        if (shownName.isNull()) {
            QVERIFY(screens->calls.isEmpty());
            return;
        }
        QCOMPARE(screens->calls, QStringList({"subCategory " + (entry == "guide" ? id : screens->lastTerm->tid())}));
        QCOMPARE(screens->lastTerm->name(), shownName);
        QCOMPARE(screens->lastTerm->categoryColor(), MYRMainViewController::linkColor());
        QCOMPARE(MYRMainViewController::linkColor(), QColor(115, 66, 133));
    }

    // A pillar by uid goes through the menu.
    void linkToAPillar()
    {
        main->showDeepLinkCategoryWithUID(QStringLiteral("26703"));
        QCOMPARE(screens->calls, QStringList({"category 26703"}));
    }

private:
    static void deviceRows()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet") << false;
        QTest::newRow("phone") << true;
    }

    // The frame in a shown window (so that sizes settle as on screen), made
    // anew for the phone, its menu loaded.
    bool showFrameAs(bool phone)
    {
        if (phone) {
            tearDown();
            orvio::DeviceProfile::setCurrent(orvio::DeviceProfile::phone());
            if (!setUp() || !MainFrameTestSetup::showMainFrameAndWaitForMenu())
                return false;
            main = controller()->mainViewController();
            menu = main->navigationView();
        }
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    MYRMainViewController *main = nullptr;
    MYRNavigationView *menu = nullptr;
    QObject observer;
};

QTEST_MAIN(TestShellMainFrame)
#include "tst_shell_mainframe.moc"
