// The side menu against the stand-in service: the pillars and their
// sub-categories, "CategoryLoadedNotification", the session header, the
// selections and the lookups that links use.
#include "platform/LocalizedString.h"
#include "platform/NotificationCenter.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"
#include "shell/MYRAppController.h"
#include "shell/MYRNavigationView.h"
#include "tests/shell/MainFrameTestSetup.h"
#include "tests/shell/RecordingBrowsingScreens.h"
#include "tests/shell/ShellTestBed.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kPillarsPath = QStringLiteral("/api/vocabulary/1");

QString subCategoriesPath(const QString &pillarTid)
{
    return kPillarsPath + QLatin1Char('/') + pillarTid;
}

// A list reply of terms, each given as (tid, name).
QByteArray termsReply(const QList<QPair<QString, QString>> &terms)
{
    QJsonArray array;
    for (const auto &[tid, name] : terms)
        array.append(QJsonObject{{"tid", tid}, {"vid", "2"}, {"name", name}, {"rgb_color", "5C738A"}});
    return QJsonDocument(QJsonObject{{"terms", array}, {"currentPage", 0}, {"totalCount", array.size()}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class TestShellNavigation : public QObject, private MainFrameTestSetup
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(setUp());
        categoryLoadedPosts.clear();
        orvio::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(MYRAppController::kCategoryLoadedNotification), nullptr,
            [this](const orvio::Notification &) {
                // What the menu held when it told that it had loaded.
                MYRNavigationView *menu = navigation();
                categoryLoadedPosts.append(menu ? menu->currentIndex() : -1);
            });
    }

    void cleanup()
    {
        orvio::NotificationCenter::defaultCenter().removeObserver(&observer);
        tearDown();
    }

    // The demo catalogue: three pillars, each with its sub-categories in
    // order, one section per pillar; the notification once, after the last.
    void listsTheDemoPillarsAndSubCategories()
    {
        MYRNavigationView *menu = openMenu();
        QVERIFY(waitUntilLoaded());

        QStringList pillars;
        for (const auto &pillar : menu->categories())
            pillars.append(pillar->uid() + QLatin1Char(' ') + pillar->title());
        QCOMPARE(pillars, QStringList({"26701 Yoga", "26702 Fitness", "26703 Growth"}));
        QCOMPARE(sectionTexts(menu), QStringList({"YOGA", "YOGA CLASSES", "MEDITATION", "FITNESS", "WORKOUTS",
                                                  "PILATES", "GROWTH", "TALKS", "SERIES AND COLLECTIONS",
                                                  "EDITORS' PICKS"}));
        QCOMPARE(rowTags(menu), QList<int>({0, 1, 10000, 10001, 20000, 20001, 20002}));
        for (const auto &pillar : menu->categories()) {
            for (const auto &term : pillar->subcategories())
                QCOMPARE(term->categoryColor(), MYRNavigationView::linkColor());
        }
        QCOMPARE(categoryLoadedPosts, QList<int>({3}));
        // One pillar request, then one request per pillar, strictly in order.
        QStringList asked;
        for (const DevServiceRequest &request : bed.service.requests()) {
            if (request.path.startsWith(kPillarsPath))
                asked.append(request.path);
        }
        QCOMPARE(asked, QStringList({kPillarsPath, subCategoriesPath("26701"), subCategoriesPath("26702"),
                                     subCategoriesPath("26703")}));
        QVERIFY(ShellTestBed::errorViewsIn(window.get()).isEmpty());
    }

    // A pillar whose sub-categories fail or come back empty takes no room:
    // the next section follows with the usual gap. The notification comes
    // once, after the last answer, also when that answer is a failure.
    void aPillarWithoutSubCategoriesTakesNoRoom_data()
    {
        QTest::addColumn<QString>("pillar");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("headerLabelYs");
        QTest::addColumn<int>("trailingSpace");

        // Sections start 10 points down; a header is 35 high (its label 4
        // below the section's top), a row 48 plus a 2-point separator, and
        // 10 points part two sections.
        QTest::newRow("second fails") << "26702" << 500 << QByteArray() << QStringList({"YOGA", "GROWTH"})
                                      << QList<int>({14, 159}) << 0;
        QTest::newRow("second empty") << "26702" << 200 << termsReply({}) << QStringList({"YOGA", "GROWTH"})
                                      << QList<int>({14, 159}) << 0;
        // The gap after the last section shown stays below it.
        QTest::newRow("last fails") << "26703" << 503 << QByteArray() << QStringList({"YOGA", "FITNESS"})
                                    << QList<int>({14, 159}) << 10;
    }

    void aPillarWithoutSubCategoriesTakesNoRoom()
    {
        QFETCH(QString, pillar);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, headerLabelYs);
        QFETCH(int, trailingSpace);
        QVERIFY(bed.service.overrideRoute(subCategoriesPath(pillar), status, body));

        MYRNavigationView *menu = openMenu();
        QVERIFY(waitUntilLoaded());

        const QList<QLabel *> labels = headerLabels(menu);
        QStringList texts;
        QList<int> ys;
        for (QLabel *label : labels) {
            texts.append(label->text());
            ys.append(label->y());
        }
        QCOMPARE(texts, headers);
        QCOMPARE(ys, headerLabelYs);
        QCOMPARE(categoryLoadedPosts, QList<int>({3}));
        QVERIFY(ShellTestBed::errorViewsIn(window.get()).isEmpty());
        // Nothing of the empty pillar is left: its sub-categories are not kept either.
        for (const auto &category : menu->categories()) {
            if (category->uid() == pillar)
                QVERIFY(category->subcategories().isEmpty());
        }
        // The content ends with the last separator shown (and the gap after it, see above).
        int bottom = 0;
        for (QWidget *child : menu->sectionsView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden())
                bottom = std::max(bottom, child->geometry().bottom() + 1);
        }
        QCOMPARE(menu->sectionsView()->height(), bottom + trailingSpace);
    }

    // A pillar request that fails or brings no pillars: the error popup, no
    // section, no sub-category request and never the notification.
    void failedOrEmptyPillarsPostNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("fails") << 500 << QByteArray("{\"error\": \"down\"}");
        QTest::newRow("no pillars") << 200 << termsReply({});
    }

    void failedOrEmptyPillarsPostNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QVERIFY(bed.service.overrideRoute(kPillarsPath, status, body));

        MYRNavigationView *menu = openMenu();
        QVERIFY(ShellTestBed::waitFor([&] { return !ShellTestBed::errorViewsIn(window.get()).isEmpty(); }));
        QCoreApplication::processEvents();
        QVERIFY(menu->categories().isEmpty());
        QVERIFY(headerLabels(menu).isEmpty());
        QVERIFY(categoryLoadedPosts.isEmpty());
        QCOMPARE(bed.service.requests().size(), bed.service.requestsTo(kPillarsPath).size() + 1); // + the endpoint list
        QCOMPARE(controller()->errorView()->textLabel()->text(), orvio::localizedString("UNEXPECTED_ERROR"));
        QVERIFY(!controller()->categoriesLoaded());
    }

    // The guide pillars get their guides row; a guide pillar without
    // sub-categories gets nothing. Rows open the sub-category of their tag
    // (row + pillar x 10000); the header opens the pillar; the guides entry
    // the guides screen. The last pillar holding a tid answers the lookup.
    void selectionsAndLookups()
    {
        QVERIFY(bed.service.overrideRoute(
            kPillarsPath, 200,
            termsReply({{"26706", "Yoga Guides"}, {"26806", "Growth Guides"}, {"26703", "Growth"}})));
        QVERIFY(bed.service.overrideRoute(subCategoriesPath("26706"), 200, termsReply({})));
        QVERIFY(bed.service.overrideRoute(subCategoriesPath("26806"), 200,
                                          termsReply({{"26811", "Daily Practice"}})));
        QVERIFY(bed.service.overrideRoute(
            subCategoriesPath("26703"), 200,
            termsReply(
                {{"26721", "Talks"}, {"26722", "Series"}, {"26871", "Picks"}, {"26806", "Growth Later"}})));

        MYRNavigationView *menu = openMenu();
        QCOMPARE(menu->getSubCateogryTitleWithTID("26721"), nullptr); // nothing before the pillars
        QVERIFY(waitUntilLoaded());

        QCOMPARE(sectionTexts(menu), QStringList({"GROWTH GUIDES", "DAILY PRACTICE", "SPIRITUAL GROWTH GUIDES",
                                                  "GROWTH", "TALKS", "SERIES", "PICKS", "GROWTH LATER"}));
        QCOMPARE(rowTags(menu), QList<int>({10000, 10001, 20000, 20001, 20002, 20003}));

        clickTag(menu, 10001);
        QCOMPARE(screens->lastTerm->name(), QStringLiteral("SPIRITUAL GROWTH GUIDES"));
        clickTag(menu, 20003);
        QCOMPARE(screens->lastTerm->name(), QStringLiteral("Growth Later"));
        clickHeader(menu, 2);
        QCOMPARE(screens->lastCategory->title(), QStringLiteral("Growth"));
        menu->guidesButton()->click();
        QCOMPARE(screens->calls,
                 QStringList({"subCategory 26806", "subCategory 26806", "category 26703", "guides"}));

        QCOMPARE(menu->getSubCateogryTitleWithTID("26806")->name(), QStringLiteral("Growth Later"));
        QCOMPARE(menu->getSubCateogryTitleWithTID("26811")->name(), QStringLiteral("Daily Practice"));
        QCOMPARE(menu->getSubCateogryTitleWithTID("99999"), nullptr);
    }

    // A pillar asked for by uid before the pillars have loaded opens once
    // they have; an unknown uid opens nothing.
    void pillarAskedForBeforeLoadingOpensWhenLoaded()
    {
        std::unique_ptr<QWidget> host(new QWidget);
        auto *menu = WJView::viewFactory<MYRNavigationView>();
        QVERIFY(menu);
        menu->showCategoryWithUID(QStringLiteral("26702"));
        QCOMPARE(menu->initialUid(), QStringLiteral("26702"));
        QVERIFY(screens->calls.isEmpty());
        menu->setParent(host.get());
        QVERIFY(ShellTestBed::waitFor([&] { return !screens->calls.isEmpty(); }));
        QCOMPARE(screens->calls, QStringList({"category 26702"}));

        menu->showCategoryWithUID(QStringLiteral("404"));
        menu->showCategoryWithUID(QStringLiteral("26703"));
        QCOMPARE(screens->calls, QStringList({"category 26702", "category 26703"}));
    }

    // The header follows the session: the name and the playlist (only with
    // a subscription) when signed in, the log-in button when not.
    void headerFollowsTheSession_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("nameShown");
        QTest::addColumn<bool>("signInShown");
        QTest::addColumn<bool>("playlistShown");
        QTest::newRow("signed out") << QString() << false << true << false;
        QTest::newRow("subscribed") << "demo" << true << false << true;
        QTest::newRow("no subscription") << "fresh" << true << false << false;
    }

    void headerFollowsTheSession()
    {
        QFETCH(QString, account);
        QFETCH(bool, nameShown);
        QFETCH(bool, signInShown);
        QFETCH(bool, playlistShown);
        // Signed in in this run, so the session knows the account's name.
        bool done = false;
        const auto signedIn = [&done](bool success, const std::optional<QStringList> &) { done = success; };
        const std::shared_ptr<MYRUserAccessor> session = MYRUserAccessor::sharedInstance();
        if (account == QLatin1String("demo")) {
            session->loginWithUsername(QStringLiteral("demo@orvio.tv"), QStringLiteral("demo1234"), signedIn);
            QVERIFY(ShellTestBed::waitFor([&] { return done; }));
        } else if (!account.isEmpty()) {
            session->signUpWithUsername(account, account + QStringLiteral("@example.org"),
                                        QStringLiteral("secret-1"), signedIn);
            QVERIFY(ShellTestBed::waitFor([&] { return done; }));
        }

        MYRNavigationView *menu = openMenu();
        QCOMPARE(!menu->usernameLabel()->isHidden(), nameShown);
        QCOMPARE(!menu->signInButton()->isHidden(), signInShown);
        QCOMPARE(!menu->playlistButton()->isHidden(), playlistShown);
        if (nameShown) {
            QVERIFY(!menu->usernameLabel()->text().isEmpty());
            QCOMPARE(menu->usernameLabel()->text(), MYRUserAccessor::sharedUser()->username());
        } else {
            QCOMPARE(menu->signInButton()->text(), QStringLiteral("Log In/ Sign Up"));
        }

        // Signed out meanwhile: the next opening of the menu shows the log-in button.
        MYRUserAccessor::sharedInstance()->setLoggedIn(false);
        controller()->showNavigation();
        QVERIFY(menu->usernameLabel()->isHidden());
        QVERIFY(menu->playlistButton()->isHidden());
        QVERIFY(!menu->signInButton()->isHidden());
    }

    // The fixed entries: home, the account screens, the playlist, and the
    // join link, which opens the web site's root in the system browser.
    void fixedEntries()
    {
        MYRNavigationView *menu = openMenu();
        menu->joinButton()->click();
        QCOMPARE(bed.openedUrls, QList<QUrl>({QUrl(QStringLiteral("https://www.orvio.tv/"))}));

        menu->playlistTapped();
        QCOMPARE(screens->calls, QStringList({"playlist"}));

        menu->signInButton()->click();
        QCOMPARE(window->rootViewController(), controller()->splashViewController());
        menu->homeButton()->click();
        QCOMPARE(window->rootViewController(), controller()->mainViewController());
    }

private:
    MYRNavigationView *navigation() const
    {
        MYRMainViewController *main = MYRAppController::sharedInstance()->mainViewController();
        return main ? main->navigationView() : nullptr;
    }

    // The main frame, whose menu starts loading when it is made.
    MYRNavigationView *openMenu()
    {
        controller()->displayMain();
        return navigation();
    }

    bool waitUntilLoaded()
    {
        return ShellTestBed::waitFor([this] { return !categoryLoadedPosts.isEmpty(); });
    }

    // The labels of the sections, top to bottom.
    static QList<QLabel *> sectionLabels(MYRNavigationView *menu)
    {
        QList<QLabel *> labels = menu->sectionsView()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        labels.removeIf([](QLabel *label) { return label->isHidden(); });
        std::stable_sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) { return a->y() < b->y(); });
        return labels;
    }

    // The pillar headers: the labels 35 points high.
    static QList<QLabel *> headerLabels(MYRNavigationView *menu)
    {
        QList<QLabel *> labels = sectionLabels(menu);
        labels.removeIf([](QLabel *label) { return label->height() != MYRNavigationView::kHeaderLabelHeight; });
        return labels;
    }

    static QStringList sectionTexts(MYRNavigationView *menu)
    {
        QStringList texts;
        for (QLabel *label : sectionLabels(menu))
            texts.append(label->text());
        return texts;
    }

    static QList<QPushButton *> rowButtons(MYRNavigationView *menu)
    {
        QList<QPushButton *> buttons = menu->sectionsView()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
        buttons.removeIf([](QPushButton *button) { return button->height() != MYRNavigationView::kRowHeight; });
        std::stable_sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        return buttons;
    }

    static QList<int> rowTags(MYRNavigationView *menu)
    {
        QList<int> tags;
        for (QPushButton *button : rowButtons(menu))
            tags.append(WJView::tag(button));
        return tags;
    }

    static void clickTag(MYRNavigationView *menu, int tag)
    {
        for (QPushButton *button : rowButtons(menu)) {
            if (WJView::tag(button) == tag)
                return button->click();
        }
        QFAIL(qPrintable(QStringLiteral("no row with tag %1").arg(tag)));
    }

    static void clickHeader(MYRNavigationView *menu, int pillarIndex)
    {
        QList<QPushButton *> buttons = menu->sectionsView()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
        for (QPushButton *button : buttons) {
            if (button->height() == MYRNavigationView::kHeaderLabelHeight && WJView::tag(button) == pillarIndex)
                return button->click();
        }
        QFAIL("no header button");
    }

    QObject observer;
    QList<int> categoryLoadedPosts;
};

QTEST_MAIN(TestShellNavigation)
#include "tst_shell_navigation.moc"
