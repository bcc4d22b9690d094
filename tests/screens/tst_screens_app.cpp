// The browsing screens in the main frame as the application joins them to
// the controller (AppBrowsingScreens), against the stand-in: each screen made
// once and brought to the front again, the home screen taking them out, a
// screen put back built once; and pictures of the pillar, sub-category (a
// filter applied, and a filter list open) and search results screens on the
// tablet and the phone profile (568 x 320 points, landscape), written as PNG
// files to the build's "screenshots" folder (ORVIO_SCREENSHOTS_DIR overrides
// it) for a person to look at.
#include "AppFrameBed.h"
#include "ScreensTestBed.h"

#include "app/AppScreens.h"
#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "screens/browse/MYRFilterButton.h"
#include "screens/browse/MYRSearchResultsView.h"
#include "screens/browse/MYRSubCategoryView.h"
#include "screens/browse/MYRCategoryView.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "shell/MYRAppController.h"
#include "shell/MYRWindow.h"
#include "toolkit/views/WJImageDownload.h"

#include <QDir>
#include <QtTest>

namespace {

QString shotsFolder()
{
    const QString chosen = qEnvironmentVariable("ORVIO_SCREENSHOTS_DIR");
    return chosen.isEmpty() ? QStringLiteral(ORVIO_SCREENSHOTS_DIR) : chosen;
}

} // namespace

class TestScreensApp : public QObject
{
    Q_OBJECT

private:
    ScreensTestBed m_bed;
    AppFrameBed m_app;
    std::shared_ptr<AppBrowsingScreens> &m_screens = m_app.screens;
    std::unique_ptr<MYRWindow> &m_window = m_app.window;

    static MYRAppController *controller() { return AppFrameBed::controller(); }
    static MYRMainViewController *frame() { return AppFrameBed::frame(); }

    // Lets the covers on screen arrive, then writes the window's picture.
    bool shoot(const QString &name)
    {
        QTest::qWait(1200);
        QDir().mkpath(shotsFolder());
        const QString file = QDir(shotsFolder()).filePath(name + QStringLiteral(".png"));
        const bool saved = m_window->grab().save(file);
        qInfo("screenshot: %s", qPrintable(file));
        return saved;
    }

private slots:
    void init()
    {
        QVERIFY(m_bed.setUp());
        m_app.setUp();
    }

    void cleanup()
    {
        m_app.tearDown();
        m_bed.tearDown();
    }

    bool showMainFrame() { return m_app.showMainFrame(); }

    int screenViews(const QString &name)
    {
        int count = 0;
        for (const orvio::ServiceCall &call : m_bed.services.log->callsOf("webAnalytics"))
            count += call.operation == QLatin1String("sendScreenView") && call.arguments.value(0).toString() == name;
        return count;
    }

    // Screens are made once; the home screen takes them out of the content
    // view and forgets the pillar screen; a screen put back is built once
    // (one search report and one screen view per display).
    void screensComeToTheFrontAndLeaveForHome()
    {
        QVERIFY(showMainFrame());
        QWidget *content = frame()->contentView();
        controller()->displaySearchResultsForTerm(QStringLiteral("hatha"));
        MYRSearchResultsView *results = m_screens->searchResultsView();
        QVERIFY(results);
        QCOMPARE(results->parentWidget(), content);
        QCOMPARE(results->size(), content->size());
        QVERIFY(ScreensTestBed::waitFor([&] { return screenViews("Searched term hatha") == 1; }));

        frame()->showDeepLinkCategoryWithUID(QStringLiteral("26701"));
        QPointer<MYRCategoryView> pillar = m_screens->categoryView();
        QVERIFY(pillar);
        QCOMPARE(frame()->frontMostContentSubview(), pillar.data());

        controller()->displayHome();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pillar);
        QVERIFY(!m_screens->categoryView());
        QVERIFY(!results->parentWidget());
        QCOMPARE(frame()->frontMostContentSubview(), controller()->homeView());

        controller()->displaySearchResultsForTerm(QStringLiteral("hatha"));
        QCOMPARE(m_screens->searchResultsView(), results); // the same screen, back in front
        QCOMPARE(frame()->frontMostContentSubview(), results);
        QVERIFY(ScreensTestBed::waitFor([&] { return screenViews("Searched term hatha") == 2; }));
        QTest::qWait(100);
        QCOMPARE(screenViews("Searched term hatha"), 2);

        // Closing the search over the results takes them out of the content view.
        frame()->closeSearchTapped();
        QVERIFY(!results->parentWidget());
        QVERIFY(!results->titlesGridView());
    }

    // The guides screen comes to the front of the content view with its
    // grid loaded; home takes it out; shown again it is the same screen,
    // with a new grid.
    void guidesScreen()
    {
        QVERIFY(showMainFrame());
        QWidget *content = frame()->contentView();
        controller()->displayGuides();
        MYRGuidesView *guides = m_screens->guidesView();
        QVERIFY(guides);
        QCOMPARE(guides->parentWidget(), content);
        QCOMPARE(frame()->frontMostContentSubview(), guides);
        QPointer<MYRGuidesTitlesGridView> grid = guides->guidesTitlesGridView();
        QVERIFY(grid);
        QVERIFY(ScreensTestBed::waitFor([&] { return grid->totalResults() >= 0; }));
        QCOMPARE(m_bed.targetsOf(QStringLiteral("/api/guides/term/GUIDES")).size(), 1);

        controller()->displayHome();
        QVERIFY(!guides->parentWidget());
        controller()->displayGuides();
        QCOMPARE(m_screens->guidesView(), guides);
        QCOMPARE(frame()->frontMostContentSubview(), guides);
        QVERIFY(guides->guidesTitlesGridView() && guides->guidesTitlesGridView() != grid);
    }

    void screens_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet") << false;
        QTest::newRow("phone") << true;
    }

    void screens()
    {
        QFETCH(bool, phone);
        ScreensTestBed::useProfile(phone);
        const QString profile = phone ? QStringLiteral("phone") : QStringLiteral("tablet");
        QVERIFY(showMainFrame());

        // A pillar from the menu.
        frame()->showDeepLinkCategoryWithUID(QStringLiteral("26701"));
        QVERIFY(m_screens->categoryView());
        QCOMPARE(frame()->frontMostContentSubview(), m_screens->categoryView());
        QVERIFY(shoot(profile + QStringLiteral("-pillar")));

        // A sub-category with a filter value chosen.
        frame()->showDeepLinkSubCategoryWithTID(QStringLiteral("26711"));
        MYRSubCategoryView *subCategory = m_screens->subCategoryView();
        QVERIFY(subCategory);
        QCOMPARE(frame()->frontMostContentSubview(), subCategory);
        QVERIFY(ScreensTestBed::waitFor([&] { return subCategory->filterButton(0) != nullptr; }));
        const QVariantList styles = subCategory->getFacetsValues()->value(QStringLiteral("class_style")).toList();
        QVERIFY(styles.size() > 2);
        subCategory->updateFilterFacet({{QStringLiteral("0"), styles.at(2)}});
        QVERIFY(ScreensTestBed::waitFor([&] { return !subCategory->titlesGridView()->isUpdating(); }));
        QVERIFY(shoot(profile + QStringLiteral("-subcategory-filtered")));
        subCategory->filterButton(1)->click();
        QVERIFY(shoot(profile + QStringLiteral("-subcategory-filter-list")));
        subCategory->hideFiltersList();

        // Search results from the search field.
        frame()->searchTapped();
        frame()->searchTextField()->setText(QStringLiteral("hatha"));
        frame()->textFieldShouldReturn();
        QVERIFY(m_screens->searchResultsView());
        QCOMPARE(frame()->frontMostContentSubview(), m_screens->searchResultsView());
        QVERIFY(shoot(profile + QStringLiteral("-search")));
    }
};

QTEST_MAIN(TestScreensApp)
#include "tst_screens_app.moc"
