// What a viewer can read on the browsing and details screens, in the
// application's main frame (its style sheet included) on a real X display, as
// the tablet (1024 x 768) and as the phone (568 x 320).
//
// - The details screen's top bar: the title's name in it, readable, and again
//   after BACK from an episode; BACK fits its button.
// - A series, one of its episodes and back: one tab title in each place.
// - A walk over home, a pillar, a filtered sub-category, the playlist in edit
//   mode, a video's details, a series' details, an episode and back: on each
//   every shown label and button of the screen fits its text, lies inside the
//   window, overlaps no other text and stands out 3:1 from what is under it
//   on the screen's pixels (LayoutAudit).
// Pictures go to <build>/screenshots/audit/<profile>-<step>.png for a person to look at.
#include "AppFrameBed.h"
#include "DetailsTestBed.h"

#include "app/AppScreens.h"
#include "screens/browse/MYRCarrouselView.h"
#include "screens/browse/MYRFilterButton.h"
#include "screens/browse/MYRFiltersListViewController.h"
#include "screens/browse/MYRHomeView.h"
#include "screens/browse/MYRPlaylistView.h"
#include "screens/browse/MYRSearchResultsView.h"
#include "screens/browse/MYRSubCategoryView.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "screens/details/MYRDetailsView.h"
#include "screens/details/MYREpisodeCell.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRButton.h"
#include "shell/MYRMainViewController.h"
#include "shell/MYRWindow.h"
#include "tests/support/LayoutAudit.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJWebImageView.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

class TestScreensAudit : public QObject
{
    Q_OBJECT

private:
    DetailsTestBed m_bed;
    AppFrameBed m_app;
    std::shared_ptr<AppBrowsingScreens> &m_screens = m_app.screens;
    std::unique_ptr<MYRWindow> &m_window = m_app.window;
    QString m_profile;
    QStringList m_findings;

    static MYRAppController *controller() { return AppFrameBed::controller(); }
    static MYRMainViewController *frame() { return AppFrameBed::frame(); }

    // The signed-in viewer's main frame with the home screen, as tablet or phone.
    bool showMainFrame(bool phone)
    {
        ScreensTestBed::useProfile(phone);
        m_profile = phone ? QStringLiteral("phone") : QStringLiteral("tablet");
        return m_bed.signIn() && m_app.showMainFrame() && QTest::qWaitForWindowExposed(m_window.get());
    }

    // The controller's details screen for a title, its layout built and its cover in.
    MYRDetailsView *openDetails(const QString &nid, const QString &title)
    {
        auto node = std::make_shared<MYRNode>();
        node->setNid(nid);
        node->setTitle(title);
        controller()->displayDetailsViewForTitle(node, QColor());
        auto *details = qobject_cast<MYRDetailsView *>(controller()->detailsView1());
        if (!details || !DetailsTestBed::waitForLayout(details))
            return nullptr;
        ScreensTestBed::waitFor([&] { return !details->thumbnailImageView()->image().isNull(); });
        return details;
    }

    // The series' first episode chosen, then BACK; each step built.
    static bool openFirstEpisode(MYRDetailsView *series)
    {
        if (!ScreensTestBed::waitFor([&] {
                return series->episodesListView() && !series->episodesListView()->cells().isEmpty();
            }))
            return false;
        emit series->episodesListView()->cells().first()->tapped();
        return ScreensTestBed::waitFor([&] { return series->layoutName() == QLatin1String("episodeAuthenticated"); });
    }

    // The window's picture as the display shows it (the widgets' own
    // rendering where the platform cannot read the screen).
    void shoot(const QString &step)
    {
        const QString folder = QStringLiteral(ORVIO_SCREENSHOTS_DIR "/audit");
        QDir().mkpath(folder);
        const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, m_profile, step);
        LayoutAudit::picture(m_window.get()).save(file);
        qInfo("screenshot: %s", qPrintable(file));
    }

    QStringList audit(QWidget *root) const
    {
        return LayoutAudit(m_window.get()).within(root).lines(LayoutAudit::picture(m_window.get()));
    }

    // Settles, takes the picture and keeps what the audit of `root` found.
    void check(const QString &step, QWidget *root)
    {
        QTest::qWait(300);
        shoot(step);
        for (const QString &finding : audit(root))
            m_findings << QStringLiteral("%1 %2: %3").arg(m_profile, step, finding);
    }

    bool reportFindings()
    {
        for (const QString &finding : std::as_const(m_findings))
            qWarning("%s", qPrintable(finding));
        return m_findings.isEmpty();
    }

    // A text of the window the viewer reads: shown, at full alpha, inside
    // the window, its text fitting with its font, and standing out 3:1.
    QString unreadable(QWidget *widget, const QString &text)
    {
        const QRect inWindow(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
        if (!widget->isVisible() || WJView::alpha(widget) < 1.0)
            return QStringLiteral("not shown");
        if (!m_window->rect().contains(inWindow))
            return QStringLiteral("outside the window");
        const QString shown = qobject_cast<QLabel *>(widget) ? qobject_cast<QLabel *>(widget)->text()
                                                            : qobject_cast<QAbstractButton *>(widget)->text();
        if (shown != text)
            return QStringLiteral("reads '%1'").arg(shown);
        return audit(widget).join(QLatin1String("; "));
    }

private slots:
    void init()
    {
        QVERIFY(m_bed.setUp());
        m_app.setUp();
        m_findings.clear();
    }

    void cleanup()
    {
        m_app.tearDown();
        MYRUserAccessor::sharedInstance()->setLoggedIn(false);
        m_bed.tearDown();
    }

    void profiles_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet") << false;
        QTest::newRow("phone") << true;
    }

    // The name of the title in the details screen's top bar in the main
    // frame, and after BACK from an episode at x 72 again; BACK fits.
    void detailsTopBar_data() { profiles_data(); }
    void detailsTopBar()
    {
        QFETCH(bool, phone);
        QVERIFY(showMainFrame(phone));
        MYRDetailsView *video = openDetails(QStringLiteral("1003"), QStringLiteral("Hatha Balance"));
        QVERIFY(video);
        QTRY_COMPARE(unreadable(video->titleLabel(), QStringLiteral("Hatha Balance")), QString());
        shoot(QStringLiteral("details-top-bar"));
        controller()->hideDetailsView();

        MYRDetailsView *series = openDetails(QStringLiteral("1500"), QStringLiteral("Foundations of Breath"));
        QVERIFY(series);
        QVERIFY(openFirstEpisode(series));
        QTRY_COMPARE(unreadable(series->backButton(), QStringLiteral("BACK")), QString());
        const QString episode = series->episodeTitleLabel()->text();
        QCOMPARE(unreadable(series->episodeTitleLabel(), episode), QString());
        series->backButtonTapped();
        QVERIFY(ScreensTestBed::waitFor([&] { return series->backButton()->isHidden(); }));
        QTRY_COMPARE(series->titleLabel()->x(), 72);
        QCOMPARE(unreadable(series->titleLabel(), QStringLiteral("Foundations of Breath")), QString());
    }

    // Series, episode, BACK: the Episodes tab is back in the Details tab's
    // place, and the Details tab is gone from there.
    void seriesTabsAfterBack_data() { profiles_data(); }
    void seriesTabsAfterBack()
    {
        QFETCH(bool, phone);
        QVERIFY(showMainFrame(phone));
        MYRDetailsView *series = openDetails(QStringLiteral("1500"), QStringLiteral("Foundations of Breath"));
        QVERIFY(series);
        QVERIFY(openFirstEpisode(series));
        QVERIFY(series->detailsTabButton()->isVisible());
        series->backButtonTapped();
        QVERIFY(ScreensTestBed::waitFor([&] { return series->backButton()->isHidden(); }));
        QVERIFY(series->episodesTabButton()->isVisible());
        QCOMPARE(WJView::alpha(series->episodesTabButton()), 1.0);
        QStringList tabsInPlace;
        for (MYRButton *tab : {series->detailsTabButton(), series->episodesTabButton(), series->similarTabButton()}) {
            if (tab->isVisible() && WJView::alpha(tab) > 0
                && tab->geometry().intersects(series->episodesTabButton()->geometry()))
                tabsInPlace << tab->text();
        }
        QCOMPARE(tabsInPlace, QStringList{QStringLiteral("EPISODES")});
        // Opened again, the episode brings its Details tab back.
        QVERIFY(openFirstEpisode(series));
        QVERIFY(series->detailsTabButton()->isVisible());
        QCOMPARE(WJView::alpha(series->detailsTabButton()), 1.0);
    }

    // A signed-out viewer's details of a video and of an episode (the sign-in
    // button, the see-full-series bar), as readable as the rest.
    void signedOutDetails_data() { profiles_data(); }
    void signedOutDetails()
    {
        QFETCH(bool, phone);
        ScreensTestBed::useProfile(phone);
        m_profile = phone ? QStringLiteral("phone") : QStringLiteral("tablet");
        QVERIFY(m_app.showMainFrame());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        MYRDetailsView *video = openDetails(QStringLiteral("1003"), QStringLiteral("Hatha Balance"));
        QVERIFY(video);
        check(QStringLiteral("signed-out-video"), video);
        controller()->hideDetailsView();
        MYRDetailsView *episode = openDetails(QStringLiteral("1501"), QStringLiteral("Foundations of Breath: S1 E1"));
        QVERIFY(episode);
        check(QStringLiteral("signed-out-episode"), episode);
        QVERIFY2(reportFindings(), "the viewer cannot read every text (see the lines above)");
    }

    void screens_data() { profiles_data(); }
    void screens()
    {
        QFETCH(bool, phone);
        QVERIFY(showMainFrame(phone));
        QVERIFY(ScreensTestBed::setPlaylist({QStringLiteral("1003"), QStringLiteral("1001")}));

        // Home, its carousel and rows in.
        auto *home = qobject_cast<MYRHomeView *>(controller()->homeView());
        QVERIFY(home);
        QVERIFY(ScreensTestBed::waitFor(
            [&] { return home->isRendered() && home->carrouselView()->numberOfItems() > 0; }));
        check(QStringLiteral("home"), home);

        // A pillar.
        frame()->showDeepLinkCategoryWithUID(QStringLiteral("26701"));
        QVERIFY(m_screens->categoryView());
        check(QStringLiteral("pillar"), m_screens->categoryView());

        // A sub-category with a filter chosen.
        frame()->showDeepLinkSubCategoryWithTID(QStringLiteral("26711"));
        MYRSubCategoryView *subCategory = m_screens->subCategoryView();
        QVERIFY(subCategory);
        QVERIFY(ScreensTestBed::waitFor([&] { return subCategory->filterButton(0) != nullptr; }));
        const QVariantList styles = subCategory->getFacetsValues()->value(QStringLiteral("class_style")).toList();
        QVERIFY(styles.size() > 2);
        subCategory->updateFilterFacet({{QStringLiteral("0"), styles.at(2)}});
        QVERIFY(ScreensTestBed::waitFor([&] { return !subCategory->titlesGridView()->isUpdating(); }));
        check(QStringLiteral("subcategory"), subCategory);
        subCategory->filterButton(1)->click();
        QVERIFY(subCategory->selectedFacet() == 1);
        // The list and the bar; the screen under the list is dimmed on purpose.
        check(QStringLiteral("subcategory-filter-list"), subCategory->filtersListViewController()->view());
        check(QStringLiteral("subcategory-filter-bar"), subCategory->filtersBarView());
        subCategory->hideFiltersList();

        // Search results.
        frame()->searchTapped();
        frame()->searchTextField()->setText(QStringLiteral("hatha"));
        frame()->textFieldShouldReturn();
        QVERIFY(m_screens->searchResultsView());
        QVERIFY(ScreensTestBed::waitFor([&] { return m_screens->searchResultsView()->titlesGridView()
                                                     && m_screens->searchResultsView()->titlesGridView()->totalResults() > 0; }));
        check(QStringLiteral("search"), m_screens->searchResultsView());
        frame()->closeSearchTapped();

        // The playlist, in edit mode with one title chosen (the top bar's REMOVE (1)).
        controller()->displayPlaylist();
        auto *playlist = qobject_cast<MYRPlaylistView *>(frame()->frontMostContentSubview());
        QVERIFY(playlist);
        QVERIFY(ScreensTestBed::waitFor([&] { return playlist->titles().size() == 2; }));
        check(QStringLiteral("playlist"), playlist);
        playlist->headerView()->button()->click();
        playlist->tapItem(0);
        QVERIFY(frame()->removeButton()->isVisible());
        check(QStringLiteral("playlist-edit"), playlist);
        check(QStringLiteral("playlist-remove"), frame()->removeButton());
        frame()->doneButton()->click();

        // A video's details.
        MYRDetailsView *video = openDetails(QStringLiteral("1003"), QStringLiteral("Hatha Balance"));
        QVERIFY(video);
        check(QStringLiteral("details-video"), video);
        video->similarTapped();
        QVERIFY(ScreensTestBed::waitFor([&] { return video->similarGridView() && video->similarGridView()->titles()->rowCount() > 0; }));
        check(QStringLiteral("details-similar"), video);
        controller()->hideDetailsView();

        // A series, one of its episodes, and back.
        MYRDetailsView *series = openDetails(QStringLiteral("1500"), QStringLiteral("Foundations of Breath"));
        QVERIFY(series);
        QVERIFY(ScreensTestBed::waitFor(
            [&] { return series->episodesListView() && !series->episodesListView()->cells().isEmpty(); }));
        check(QStringLiteral("details-series"), series);
        QVERIFY(openFirstEpisode(series));
        check(QStringLiteral("details-episode"), series);
        series->backButtonTapped();
        QVERIFY(ScreensTestBed::waitFor([&] { return series->backButton()->isHidden(); }));
        check(QStringLiteral("details-back"), series);

        QVERIFY2(reportFindings(), "the viewer cannot read every text (see the lines above)");
    }
};

QTEST_MAIN(TestScreensAudit)
#include "tst_screens_audit.moc"
