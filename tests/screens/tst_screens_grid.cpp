// The titles grid against the stand-in service over HTTPS: its sources,
// paging by 50 with the placeholder and the search event per page, the facet
// values loaded one facet after another with one notification (also when a
// facet fails, or when there are none), the header, taps, and failures.
#include "GridNavigator.h"
#include "ScreensTestBed.h"
#include "TitleFixtures.h"

#include "platform/NotificationCenter.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRLoadingCell.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesGridHeaderView.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJViewFactory.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

struct Answer
{
    // How many times the completion ran, so a duplicate callback shows up as a count above 1.
    int count = 0;
    // Holds the result of the most recent call only.
    bool success = false;
};

MYRTitlesGridCompletion recorder(const std::shared_ptr<Answer> &answer)
{
    // The lambda holds its own copy of the shared_ptr, so the Answer stays valid even if the
    // completion runs after the caller's copy is gone.
    return [answer](bool success) {
        ++answer->count;
        answer->success = success;
    };
}

// Counts the facet-values notifications while it lives.
struct FacetsLoadedCounter
{
    // The object registered as observer; the callback captures this, so the counter must stay
    // alive while the notification can still be posted.
    QObject owner;
    int count = 0;
    FacetsLoadedCounter()
    {
        orvio::NotificationCenter::defaultCenter().addObserver(
            &owner, QString::fromLatin1(MYRTitlesGridView::kFacetsLoadedNotification), nullptr,
            [this](const orvio::Notification &) { ++count; });
    }
};

class Delegate : public MYRTitlesGridViewDelegate
{
public:
    int taps = 0;
    void titlesGridViewClearFiltersTapped() override { ++taps; }
};

// Builds a map in the shape of one entry of getFacetsValues, so tests can compare it with what the
// grid loaded or pass it as a filter.
QVariantMap facetValue(const QString &facet, const QString &key, const QString &name, const QString &value)
{
    return {{"facet", facet}, {"key", key}, {"name", name}, {"value", value}};
}

} // namespace

class TestScreensGrid : public QObject
{
    Q_OBJECT

private:
    ScreensTestBed m_bed;
    GridNavigator m_navigator;
    // Recreated for every grid, and reset in cleanup before the bed tears down the window that
    // owns the grid and its model.
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    MYRTitlesGridView *makeGrid(const QString &categoryId, const QString &name = QString(),
                                const QString &searchTerm = QString(), bool showAll = false)
    {
        auto *grid = WJView::viewFactory<MYRTitlesGridView>();
        // The factory may return null; callers check the result with QVERIFY.
        if (!grid)
            return nullptr;
        // All setters run before setParent, so the facets read on attaching belong to the category
        // set here.
        grid->setShowAll(showAll);
        grid->resize(1024, 704);
        grid->setCategoryId(categoryId);
        grid->setCategoryName(name);
        grid->setSearchTerm(searchTerm);
        grid->setParent(m_bed.window.get()); // attaching reads the facets of the category
        grid->show();
        // QtTest mode turns any model-contract violation into a failure of the running test.
        m_tester = std::make_unique<QAbstractItemModelTester>(grid->titles(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        return grid;
    }

    static std::shared_ptr<Answer> load(MYRTitlesGridView *grid)
    {
        auto answer = std::make_shared<Answer>();
        grid->loadWithCompletion(recorder(answer));
        // The wait's result is ignored: on a timeout the Answer keeps count 0 and success false,
        // which the callers' checks then fail on.
        ScreensTestBed::waitFor([&] { return answer->count > 0; });
        return answer;
    }

    // The header's texts and whether its clear button shows. The grid sets
    // them in a reload delayed after each answer: checks wait for them.
    static QStringList header(MYRTitlesGridView *grid)
    {
        MYRTitlesGridHeaderView *view = grid->headerView();
        return {view->label()->text(), view->detail()->text(),
                view->clearFiltersButton()->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown")};
    }

    QStringList apiTargets()
    {
        QStringList targets;
        for (const DevServiceRequest &request : m_bed.service.requests()) {
            // Only /api/ paths are kept, so other requests do not shift the expected order.
            if (request.path.startsWith(QLatin1String("/api/")))
                targets << request.target;
        }
        return targets;
    }

    void scrollToEnd(MYRTitlesGridView *grid)
    {
        MYRCollectionView *view = grid->collectionView();
        // Scrolling to the full content height reaches the placeholder cell, which is what asks
        // for the next page.
        view->setContentOffset(QPoint(0, view->contentSize().height()));
    }

private slots:
    void init()
    {
        QVERIFY(m_bed.setUp());
        // A fresh navigator each test, because emptyFacetListFinishesAtOnce overwrites the list
        // for 26711 and taps append to calls.
        m_navigator = GridNavigator();
        m_navigator.facetList = GridNavigator::bundledFacets();
        QVERIFY(m_navigator.facetList->contains("26711"));
        MYRScreenNavigator::setShared(&m_navigator);
    }

    void cleanup()
    {
        // The tester goes first, while the model it watches still exists.
        m_tester.reset();
        m_bed.tearDown();
    }

    // Which request a grid's first page makes.
    void sources_data()
    {
        QTest::addColumn<QString>("categoryId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("searchTerm");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QStringList>("targets"); // the first requests, in order

        const QString none;
        // The space in the search term must reach the service percent-encoded as %20.
        QTest::newRow("search, blank encoded") << "26711" << none << "a b" << false
                                               << QStringList{"/api/videos/search/a%20b?p=0&pp=50"};
        QTest::newRow("recently added") << "_RECENTLY_ADDED_" << none << none << false
                                         << QStringList{"/api/videos/recently_added?p=0&pp=50"};
        QTest::newRow("new and noteworthy") << "_NEW_AND_NOTEWORTHY_" << none << none << false
                                            << QStringList{"/api/videos/featured?p=0&pp=50"};
        // With showAll the whole list comes in one request of 250 instead of pages of 50.
        QTest::newRow("most popular, all at once, no page") << "_MOST_POPULAR_" << none << none << true
                                                            << QStringList{"/api/videos/most_popular?p=0&pp=250"};
        QTest::newRow("guides") << "_GUIDES_" << none << none << true << QStringList{"/api/guides/term/26706"};
        QTest::newRow("guides of a term by its name") << "26806" << "GROWTH GUIDES" << none << true
                                                      << QStringList{"/api/guides/term/26806"};
        QTest::newRow("facets of fitness") << "26716" << "Workouts" << none << false
                                           << QStringList{"/api/videos/classic_facet/fitness?p=0&pp=50"};
        QTest::newRow("facets of any other: yoga") << "26711" << "Yoga Classes" << none << false
                                                   << QStringList{"/api/videos/classic_facet/yoga?p=0&pp=50"};
        // A featured topic takes two requests: the topic term first, then the nodes of the topic
        // it names.
        QTest::newRow("featured topic") << "_FEATURED_|26701" << none << none << false
                                        << QStringList{"/api/topics/term/26701", "/api/nodes/topic/9002?p=0&pp=50"};
        QTest::newRow("category") << "26712" << "Meditation" << none << false
                                  << QStringList{"/api/videos/term/26712?p=0&pp=50"};
    }

    void sources()
    {
        QFETCH(QString, categoryId);
        QFETCH(QString, name);
        QFETCH(QString, searchTerm);
        QFETCH(bool, showAll);
        QFETCH(QStringList, targets);
        MYRTitlesGridView *grid = makeGrid(categoryId, name, searchTerm, showAll);
        QVERIFY(grid);
        const auto answer = load(grid);
        QCOMPARE(answer->count, 1);
        QVERIFY(answer->success);
        // Only the leading requests are compared, since facet-value requests may follow the first
        // page.
        QCOMPARE(apiTargets().mid(0, targets.size()), targets);
        QVERIFY(grid->titles()->count() > 0);
    }

    // A search pages by 50 with a trailing placeholder, logs the search event
    // for every page asked, and the second page is merged before the placeholder.
    void searchPagesAndLogsEveryPage()
    {
        const QString path = QStringLiteral("/api/videos/search/a%20b");
        // The first reply gives 50 of 60 titles, so the model holds 50 plus the placeholder (51);
        // the second gives the last 10, so the model reaches 60 and drops the placeholder.
        QVERIFY(m_bed.serve(path, TitleFixtures::pageReply(1, 50, 0, 60), 1));
        QVERIFY(m_bed.serve(path, TitleFixtures::pageReply(51, 10, 1, 60), 1));
        MYRTitlesGridView *grid = makeGrid(QString(), QString(), QStringLiteral("a b"));
        QVERIFY(load(grid)->success);
        QCOMPARE(grid->titles()->count(), 51);
        QVERIFY(grid->titles()->endsWithPlaceholder());
        QTRY_COMPARE(header(grid), (QStringList{"60 TITLES", "", "hidden"}));

        scrollToEnd(grid);
        QVERIFY(grid->isUpdating());
        // The exact two-target list below shows this second scroll made no request while the first
        // page request was running.
        scrollToEnd(grid); // no second request while one runs
        QVERIFY(ScreensTestBed::waitFor([&] { return !grid->isUpdating(); }));
        QCOMPARE(m_bed.targetsOf(path),
                 (QStringList{"/api/videos/search/a%20b?p=0&pp=50", "/api/videos/search/a%20b?p=1&pp=50"}));
        QCOMPARE(grid->titles()->count(), 60);
        QVERIFY(!grid->titles()->endsWithPlaceholder());

        QList<QVariantList> events;
        for (const orvio::ServiceCall &call : m_bed.services.log->callsOf("productAnalytics")) {
            if (call.operation == QLatin1String("logEvent"))
                events << call.arguments;
        }
        const QVariantList searched{QStringLiteral("Navigation.Search"), QVariantMap{{"SearchTerm", "a b"}}};
        // One identical search event per page asked: pages 0 and 1.
        QCOMPARE(events, (QList<QVariantList>{searched, searched}));
    }

    // The first filtered page is followed by one values request per facet, in
    // the list's order, then one completion, one reload and one notification.
    // A failing facet is left out and the rest still load.
    void facetValuesLoadOneAfterAnother_data()
    {
        QTest::addColumn<QString>("failingFacet");
        QTest::newRow("all answer") << QString();
        QTest::newRow("the middle one fails") << "class_level";
    }

    void facetValuesLoadOneAfterAnother()
    {
        QFETCH(QString, failingFacet);
        // Only this facet's values request fails; the grid must still ask for the others and
        // finish once.
        if (!failingFacet.isEmpty())
            QVERIFY(m_bed.fail("/api/fields/classic_facet/" + failingFacet));
        FacetsLoadedCounter notifications;
        MYRTitlesGridView *grid = makeGrid("26716", "Workouts");
        auto answer = std::make_shared<Answer>();
        grid->loadWithCompletion(recorder(answer));
        QVERIFY(ScreensTestBed::waitFor([&] { return answer->count > 0; }));
        QVERIFY(answer->success);
        QCOMPARE(notifications.count, 1);
        // The values requests follow the bundled facet order for 26716, and the failing one is
        // still asked.
        QCOMPARE(apiTargets(), (QStringList{"/api/videos/classic_facet/fitness?p=0&pp=50",
                                            "/api/fields/classic_facet/workout_focus",
                                            "/api/fields/classic_facet/class_level",
                                            "/api/fields/classic_facet/class_duration"}));
        QVERIFY(!grid->isUpdating());
        QVERIFY(!grid->activityIndicatorView()->isAnimating());

        const QVariantMap values = grid->getFacetsValues().value();
        // A failed facet is absent from the values rather than present and empty.
        QCOMPARE(values.contains("class_level"), failingFacet.isEmpty());
        const QVariantList focus = values.value("workout_focus").toList();
        QCOMPARE(focus.size(), 5); // "all" and the four values
        QCOMPARE(focus.first().toMap(), (QVariantMap{{"name", "All Focus Areas"}, {"value", "all"}}));
        QCOMPARE(focus.at(1).toMap(), facetValue("workout_focus", "focus", "Core", "core"));

        // A filtered load starts over from page 0 and does not ask for the values again.
        const QVariantMap filters{{"0", focus.at(2)}, {"2", values.value("class_duration").toList().at(1)}};
        answer = std::make_shared<Answer>();
        grid->loadWithFilters(filters, "workouts", recorder(answer));
        QVERIFY(ScreensTestBed::waitFor([&] { return answer->count > 0; }));
        // 4 earlier requests plus the one filtered page: the facet values are not asked again.
        QCOMPARE(apiTargets().size(), 5);
        QCOMPARE(apiTargets().last(), QStringLiteral("/api/videos/classic_facet/fitness?focus=cardio&duration=short&p=0&pp=50"));
        QCOMPARE(notifications.count, 1);
        // With filters, the detail lists the chosen names upper-cased and comma-joined, the button
        // shows, and the label gains a trailing colon.
        QTRY_COMPARE(header(grid).mid(1), (QStringList{"CARDIO, UNDER 20 MINUTES", "shown"}));
        QVERIFY(header(grid).first().endsWith(" TITLES:"));
    }

    // An empty facet list finishes at once: no values request, one notification.
    void emptyFacetListFinishesAtOnce()
    {
        // Replaces the bundled list for 26711 with an empty one; init restores it for the next
        // test.
        m_navigator.facetList->insert("26711", QVariantList());
        FacetsLoadedCounter notifications;
        MYRTitlesGridView *grid = makeGrid("26711", "Yoga Classes");
        QVERIFY(load(grid)->success);
        QCOMPARE(apiTargets(), QStringList{"/api/videos/classic_facet/yoga?p=0&pp=50"});
        QCOMPARE(notifications.count, 1);
        // Loaded but empty is an empty map, not nullopt.
        QCOMPARE(grid->getFacetsValues(), std::optional<QVariantMap>(QVariantMap()));
    }

    // Header texts before an answer, with and without filters, after clear;
    // its clear button reaches the delegate.
    void headerTexts()
    {
        Delegate delegate;
        MYRTitlesGridView *grid = makeGrid("26712", "Meditation");
        grid->setGridViewDelegate(&delegate);
        QTRY_COMPARE(header(grid), (QStringList{"", "", "hidden"}));
        QVERIFY(load(grid)->success);
        QTRY_COMPARE(header(grid), (QStringList{"8 TITLES", "", "hidden"}));

        grid->setFilters({{"1", facetValue("class_level", "level", "Beginner", "beginner")},
                          {"0", facetValue("class_style", "style", "Yin", "yin")}});
        // Hands the grid a result of 12 titles without a request, so the header is rebuilt from
        // the filters just set.
        QMetaObject::invokeMethod(grid, [grid] { grid->dataLoadedWithResult({}, 12, false, {}); });
        QTRY_COMPARE(header(grid), (QStringList{"12 TITLES:", "YIN, BEGINNER", "shown"}));
        MYRTitlesGridHeaderView *view = grid->headerView();
        // The detail sits 5 px to the right of the label's end.
        QCOMPARE(view->detail()->x(), view->label()->x() + view->label()->width() + 5);
        view->clearFiltersButton()->click();
        QCOMPARE(delegate.taps, 1);

        // Clear drops filters and titles and empties the header.
        grid->clear();
        QTRY_COMPARE(header(grid), (QStringList{"", "", "hidden"}));
        QVERIFY(grid->filters().isEmpty());
        QCOMPARE(grid->titles()->count(), 0);
    }

    // A tap on a cover opens the title in the grid's colour; one on the spinner cell does nothing.
    void tapsOnCells()
    {
        MYRTitlesGridView *grid = makeGrid("_RECENTLY_ADDED_");
        grid->setCategoryColor(QColor(Qt::darkRed));
        QVERIFY(load(grid)->success);
        // 45 is fewer than a page of 50, so this is the last page and no placeholder is appended.
        QCOMPARE(grid->titles()->count(), 45); // all 45: no placeholder
        QVERIFY(!grid->titles()->endsWithPlaceholder());
        // Selecting item 3 opens that title through the shared navigator, passing the grid's
        // colour set above.
        grid->collectionView()->selectItem(3);
        QCOMPARE(m_navigator.calls.size(), 1);
        QCOMPARE(m_navigator.lastColor, QColor(Qt::darkRed));
        // Item 3 is a title cell, unlike the loading cell that a placeholder would show.
        QVERIFY(qobject_cast<MYRTitleCell *>(grid->collectionView()->cellForItem(3)));
    }

    // A failed page completes with NO and keeps what is shown.
    void failureKeepsTheTitles()
    {
        const QString path = QStringLiteral("/api/videos/term/26712");
        // Served once, so later requests for this path reach the failure set below.
        QVERIFY(m_bed.serve(path, TitleFixtures::pageReply(1, 50, 0, 80), 1));
        MYRTitlesGridView *grid = makeGrid("26712", "Meditation");
        QVERIFY(load(grid)->success);
        QVERIFY(m_bed.fail(path));
        auto answer = std::make_shared<Answer>();
        // The load after the first page asks the service again; its failure must leave the 50
        // titles plus the placeholder (51) in place and stop the spinner.
        grid->loadDataWithCompletion(recorder(answer));
        QVERIFY(ScreensTestBed::waitFor([&] { return answer->count > 0; }));
        QVERIFY(!answer->success);
        QVERIFY(!grid->isUpdating());
        QCOMPARE(grid->titles()->count(), 51);
        QVERIFY(!grid->activityIndicatorView()->isAnimating());
    }
};

QTEST_MAIN(TestScreensGrid)
#include "tst_screens_grid.moc"
