// Title rows, title cells and guide rows against the stand-in service over
// HTTPS: paging with the placeholder, every row source, failures, the
// session's own lists, taps, see-all, and the watched-progress request.
#include "ScreensTestBed.h"
#include "TitleFixtures.h"

#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRLoadingCell.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesListView.h"
#include "screens/guides/MYRGuideCell.h"
#include "screens/guides/MYRGuidesTitlesListView.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRTerm.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// What a row's load completed with.
struct Answer
{
    // The number of times the completion ran. The tests expect exactly 1 per load, so a completion
    // called twice shows up here as 2.
    int count = 0;
    // The flag from the most recent call only; each call replaces it.
    bool success = false;
};

// Builds a completion that shares ownership of the record, so the record stays valid for as long
// as the row keeps the callback. Each call adds one to the count and overwrites the success flag.
// The row pointer passed back is ignored.
MYRTitlesListCompletion recorder(const std::shared_ptr<Answer> &answer)
{
    return [answer](bool success, MYRTitlesListView *) {
        ++answer->count;
        answer->success = success;
    };
}

// Reads the NidRole value of the model row at index and converts it with QVariant::toInt, which
// gives 0 when the value does not convert to a number.
int nidAt(const MYRTitlesListView *row, int index)
{
    return row->titles()->data(row->titles()->index(index), MYRTitlesListModel::NidRole).toInt();
}

} // namespace

// init prepares a fresh test bed before each slot and cleanup tears it down afterwards, so the
// requests and navigator calls that the bed records cover only the current test.
class TestScreensRows : public QObject
{
    Q_OBJECT

private:
    // Supplies the window that rows are parented to, the recording navigator, and the routes it
    // serves or fails. It is set up again in init before every test.
    ScreensTestBed m_bed;
    // Watches the model of the row made most recently. Each makeRow replaces it, so only the last
    // row's model is checked. cleanup resets it before tearDown, so the tester is gone before the
    // bed is torn down.
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // Row defaults to the plain title row; the guide test passes MYRGuidesTitlesListView. Returns
    // nullptr when the factory makes no view, and the callers check that with QVERIFY.
    template <typename Row = MYRTitlesListView> Row *makeRow(const QString &rowId, bool showAll = false)
    {
        Row *row = WJView::viewFactory<Row>();
        if (!row)
            return nullptr;
        // showAll changes what the first request asks for. For example, a category row showing all
        // asks for /api/videos/term/26871 with no p or pp arguments, as the data rows of
        // rowSourcesAskTheirPages show.
        row->setShowAll(showAll);
        // A width of 1024 sets how many items are on screen and how far scrollToEnd moves the
        // strip.
        WJView::setWidth(row, 1024);
        // The category id selects the row's source; rowSourceTable maps each id to its kind, term
        // and page size.
        row->setCategoryId(rowId);
        row->titleLabel()->setText(rowId.toUpper());
        // Parenting to the bed's window ties the row's lifetime to the window, so the tests never
        // delete rows themselves.
        row->setParent(m_bed.window.get());
        row->show();
        // With the QtTest reporting mode, any inconsistency the model shows while rows are
        // inserted or removed fails the running test.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            row->titles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return row;
    }

    // Loads once and waits for the answer.
    static std::shared_ptr<Answer> load(MYRTitlesListView *row)
    {
        // Fresh for every call, so a count of 1 belongs to this load alone.
        auto answer = std::make_shared<Answer>();
        row->loadDataWithCompletion(recorder(answer));
        // The result of waitFor is not checked here. If no answer comes, count stays 0 and the
        // caller's QCOMPARE or success check fails instead.
        ScreensTestBed::waitFor([&] { return answer->count > 0; });
        return answer;
    }

    // Moves the horizontal offset to the full content width, past the last item. This is what
    // starts a request for the next page in a row that pages.
    static void scrollToEnd(MYRTitlesListView *row)
    {
        MYRCollectionView *strip = row->collectionView();
        strip->setContentOffset(QPoint(strip->contentSize().width(), 0));
    }

private slots:
    // A failed setUp fails the test before its body runs.
    void init() { QVERIFY(m_bed.setUp()); }
    void cleanup()
    {
        // Reset first, so the model tester is dropped before the bed's teardown.
        m_tester.reset();
        m_bed.tearDown();
    }

    // With 30 titles a page and a total of 45, the row gets one full page, then a page of 15, and
    // then nothing more.
    void rowPagesWithAPlaceholder()
    {
        MYRTitlesListView *row = makeRow("_RECENTLY_ADDED_");
        QVERIFY(row);
        const auto first = load(row);
        QCOMPARE(first->count, 1);
        QVERIFY(first->success);
        // Pages are numbered from 0, so the first load asks for p=0.
        QCOMPARE(m_bed.targetsOf("/api/videos/recently_added"),
                 QStringList{"/api/videos/recently_added?p=0&pp=30"});
        // 30 of 45: 30 covers and a spinner cell.
        QCOMPARE(row->titles()->count(), 31);
        QVERIFY(row->titles()->endsWithPlaceholder());
        // The total comes from the reply's total of 45, not from the 30 titles shown.
        QCOMPARE(row->totalResults(), 45);
        // The row's own activity indicator has stopped once the first load completed.
        QVERIFY(!row->activityIndicatorView()->isAnimating());

        scrollToEnd(row);
        // Scrolling to the end starts the next page at once, before any reply comes.
        QVERIFY(row->isUpdating());
        // Item 30 is the placeholder, and it is drawn with the loading cell.
        QVERIFY(qobject_cast<MYRLoadingCell *>(row->collectionView()->cellForItem(30)));
        scrollToEnd(row); // no second request while one is under way
        // The second scroll to the end must not add a request, which the two-entry list below
        // checks.
        QVERIFY(ScreensTestBed::waitFor([&] { return !row->isUpdating(); }));
        QCOMPARE(
            m_bed.targetsOf("/api/videos/recently_added"),
            (QStringList{"/api/videos/recently_added?p=0&pp=30", "/api/videos/recently_added?p=1&pp=30"}));
        // The next page: the spinner cell goes, 15 more, none added.
        QCOMPARE(row->titles()->count(), 45);
        QVERIFY(!row->titles()->endsWithPlaceholder());
        // Every pair of neighbours has different nids, so the second page was appended after the
        // first without repeating its last title.
        for (int i = 1; i < 45; ++i)
            QVERIFY(nidAt(row, i) != nidAt(row, i - 1));

        // A complete row still asks for the page after the last, and keeps what it has.
        scrollToEnd(row);
        // Item 44, the last one, is now a title cell; no new placeholder was appended.
        QVERIFY(qobject_cast<MYRTitleCell *>(row->collectionView()->cellForItem(44)));
        QVERIFY(ScreensTestBed::waitFor([&] { return !row->isUpdating(); }));
        // p=2 lies beyond the 45 titles, and the empty answer leaves the count at 45.
        QCOMPARE(m_bed.targetsOf("/api/videos/recently_added").last(),
                 "/api/videos/recently_added?p=2&pp=30");
        QCOMPARE(row->titles()->count(), 45);
    }

    // Columns: the row id, the showAll flag, the route whose requests are compared, the one full
    // target expected on it, and the number of model rows after the first load. That number
    // includes the placeholder when more pages follow.
    void rowSourcesAskTheirPages_data()
    {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("count");
        // 31 is 30 titles plus a placeholder.
        QTest::newRow("featured") << "_NEW_AND_NOTEWORTHY_" << false << "/api/videos/featured"
                                  << "/api/videos/featured?p=0&pp=30" << 31;
        // Most popular still sends p and pp when showing all, but it ends with 30 rows and no
        // placeholder.
        QTest::newRow("most popular pages showing all")
            << "_MOST_POPULAR_" << true << "/api/videos/most_popular"
            << "/api/videos/most_popular?p=0&pp=30" << 30;
        // 12 titles, fewer than a page, so no placeholder is appended.
        QTest::newRow("category") << "26871" << false << "/api/videos/term/26871"
                                  << "/api/videos/term/26871?p=0&pp=30" << 12;
        // A category showing all sends no paging arguments at all.
        QTest::newRow("category showing all") << "26871" << true << "/api/videos/term/26871"
                                              << "/api/videos/term/26871" << 12;
        // The term after the bar is first looked up on /api/topics/term (see failedAndEmptyRows).
        // The topic found there is paged at 50 a page, so 51 is 50 titles plus a placeholder.
        QTest::newRow("featured topic") << "_FEATURED_|26701" << false << "/api/nodes/topic/9002"
                                        << "/api/nodes/topic/9002?p=0&pp=50" << 51;
        // _GUIDES_ asks for the guides of term 26706, without paging.
        QTest::newRow("guides") << "_GUIDES_" << true << "/api/guides/term/26706"
                                << "/api/guides/term/26706" << 3;
        QTest::newRow("guide category") << "26806" << false << "/api/guides/term/26806"
                                        << "/api/guides/term/26806" << 1;
    }

    // Only requests on path are compared, so a featured topic's lookup on other routes is not
    // counted here.
    void rowSourcesAskTheirPages()
    {
        QFETCH(QString, rowId);
        QFETCH(bool, showAll);
        QFETCH(QString, path);
        QFETCH(QString, target);
        QFETCH(int, count);
        MYRTitlesListView *row = makeRow(rowId, showAll);
        const auto answer = load(row);
        QVERIFY(answer->success);
        QCOMPARE(m_bed.targetsOf(path), QStringList{target});
        QCOMPARE(row->titles()->count(), count);
    }

    // Each case shows whether the completion reports success when the row ends up empty.
    void failedAndEmptyRows_data()
    {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body"); // empty: the request fails
        QTest::addColumn<bool>("success");
        // A failed request completes with success false.
        QTest::newRow("failed request") << "26871"
                                        << "/api/videos/term/26871" << QByteArray() << false;
        // A reply with a total of 0 still completes with success true, yet shows nothing.
        QTest::newRow("total of 0") << "26871"
                                    << "/api/videos/term/26871"
                                    << QByteArray(R"({"titles":[],"currentPage":0,"totalCount":0})") << true;
        // An empty topic list, or a topic whose nid is empty, fails the row before any titles are
        // asked for.
        QTest::newRow("no topic") << "_FEATURED_|26703"
                                  << "/api/topics/term/26703" << QByteArray(R"({"topics":[]})") << false;
        QTest::newRow("topic without nid")
            << "_FEATURED_|26703"
            << "/api/topics/term/26703" << QByteArray(R"({"topics":[{"nid":""}]})") << false;
    }

    void failedAndEmptyRows()
    {
        QFETCH(QString, rowId);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        // Both calls return whether the route could be set, and QVERIFY checks that.
        QVERIFY(body.isEmpty() ? m_bed.fail(path) : m_bed.serve(path, body));
        MYRTitlesListView *row = makeRow(rowId);
        const auto answer = load(row);
        QCOMPARE(answer->count, 1);
        QCOMPARE(answer->success, success);
        // Not even a placeholder is left in the model.
        QCOMPARE(row->titles()->count(), 0);
        QCOMPARE(row->totalResults(), 0);
        QVERIFY(!row->activityIndicatorView()->isAnimating());
        QVERIFY(!row->isUpdating());
        scrollToEnd(row); // an empty row never pages
        QVERIFY(!row->isUpdating());
    }

    // The playlist row fills from the shared session's list and sends no request, as the last
    // check shows.
    void ownListsReadTheSession()
    {
        const std::shared_ptr<MYRUserAccessor> session = MYRUserAccessor::sharedInstance();
        MYRTitlesListView *row = makeRow("_PLAYLIST_");
        QVERIFY(!load(row)->success); // an empty playlist
        session->setPlaylist({TitleFixtures::title(1), TitleFixtures::title(2)});
        // Two titles in the session: success, with both shown.
        QVERIFY(load(row)->success);
        QCOMPARE(row->titles()->count(), 2);
        QVERIFY(!load(row)->success); // unchanged: nothing new
        QCOMPARE(row->titles()->count(), 2);
        // The new list puts a new title first and keeps the other two.
        session->setPlaylist({TitleFixtures::title(3), TitleFixtures::title(1), TitleFixtures::title(2)});
        QVERIFY(load(row)->success);
        QCOMPARE(row->titles()->count(), 3); // the whole list, not appended to what was there
        // Title 3, added at the front, is now item 0.
        QCOMPARE(nidAt(row, 0), 3);
        // None of the loads above reached the service.
        QVERIFY(m_bed.service.requests().isEmpty());
    }

    // The two plays pages together hold 40 titles, as the count after paging shows.
    void recentlyWatchedMarksTheFirstTwentyTitles()
    {
        QVERIFY(m_bed.serve("/api/user/plays", TitleFixtures::pageReply(1, 25, 0, 40), 1));
        QVERIFY(m_bed.serve("/api/user/plays", TitleFixtures::pageReply(26, 15, 1, 40), 1));
        for (int nid = 1; nid <= 10; ++nid) // the covers on screen ask how far they were watched
            QVERIFY(
                m_bed.serve(QStringLiteral("/api/user/node/%1").arg(nid), R"({"featurePosition":"1500"})"));
        MYRTitlesListView *row = makeRow("_RECENTLY_WATCHED_");
        QVERIFY(load(row)->success);
        // Casts each item to MYRNode to read its progress flags.
        const auto nodeAt = [row](int index) {
            return std::dynamic_pointer_cast<MYRNode>(row->titles()->itemAt(index));
        };
        // Items 0 through 19 get showProgress; item 20 and later items do not.
        QVERIFY(nodeAt(0)->showProgress());
        QVERIFY(nodeAt(19)->showProgress());
        QVERIFY(!nodeAt(20)->showProgress());
        // Loads the second page of plays.
        scrollToEnd(row);
        QVERIFY(ScreensTestBed::waitFor([&] { return !row->isUpdating(); }));
        QCOMPARE(row->titles()->count(), 40);
        // Item 25 comes from the second page and sits past the first twenty, so it gets no bar.
        QVERIFY(!nodeAt(25)->showProgress());
    }

    void tapsAndSeeAll()
    {
        MYRTitlesListView *row = makeRow("_RECENTLY_ADDED_");
        // The navigator receives this colour along with the title tap.
        row->setCategoryColor(QColor(10, 20, 30));
        QVERIFY(load(row)->success);
        MYRCollectionView *strip = row->collectionView();
        // The offset is still 0 here, so item 1's frame in content coordinates is also its place
        // in the viewport.
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->frameForItem(1).center());
        // The navigator records each call as the method name followed by its argument.
        QCOMPARE(m_bed.navigator.calls,
                 QStringList{QStringLiteral("displayDetailsViewForTitle %1").arg(nidAt(row, 1))});
        QCOMPARE(m_bed.navigator.lastColor, QColor(10, 20, 30));

        scrollToEnd(row);
        // Selecting the placeholder item causes no navigation; the call count stays at 1.
        strip->selectItem(30); // the spinner cell
        QCOMPARE(m_bed.navigator.calls.size(), 1);

        // Each click navigates, so two clicks give two sub-category calls.
        row->seeAllButton()->click();
        row->seeAllButton()->click();
        QCOMPARE(m_bed.navigator.calls.mid(1),
                 (QStringList{"displaySubCategory _RECENTLY_ADDED_", "displaySubCategory _RECENTLY_ADDED_"}));
        const std::shared_ptr<MYRTerm> term = m_bed.navigator.lastTerm;
        // The same term object is handed over on both taps.
        QCOMPARE(term, row->term()); // the same term on every tap
        QCOMPARE(term->name(), QStringLiteral("_RECENTLY_ADDED_"));
        // The term carries its own colour, not the colour set on the row at the top of this test.
        QCOMPARE(term->categoryColor(), QColor::fromRgbF(0.451f, 0.259f, 0.522f, 1.0f));

        // This second row also replaces m_tester.
        MYRTitlesListView *playlist = makeRow("_PLAYLIST_");
        // A playlist row's see-all opens the playlist instead of a sub-category.
        playlist->seeAllTapped();
        QCOMPARE(m_bed.navigator.calls.last(), QStringLiteral("displayPlaylist"));
        // No colour was set, so the row keeps the class default.
        QCOMPARE(playlist->categoryColor(), MYRTitlesListView::defaultCategoryColor());
    }

    void guideRowShowsGuideTiles()
    {
        auto *row = makeRow<MYRGuidesTitlesListView>("_GUIDES_", true);
        QVERIFY(row);
        QVERIFY(load(row)->success);
        // Item 0 of a guide row is drawn with a guide cell that holds its guide.
        auto *tile = qobject_cast<MYRGuideCell *>(row->collectionView()->cellForItem(0));
        QVERIFY(tile);
        QVERIFY(tile->guide());
        QVERIFY(tile->durationLabel()->text().endsWith(QStringLiteral(" DAYS")));
        QVERIFY(!tile->titleLabel()->text().isEmpty());
        // A guide tap passes the guide's nid, followed by 0.
        row->collectionView()->selectItem(0);
        QCOMPARE(
            m_bed.navigator.calls,
            QStringList{QStringLiteral("displayDetailsViewForGuideWithId %1 0").arg(tile->guide()->nid())});
        // Covers come through the web image view, from the stand-in's artwork.
        QVERIFY(
            ScreensTestBed::waitFor([&] { return tile->imageView()->image().size() != QSize(214, 306); }));
    }

    // Columns: the watched-time reply, whether the bar ends up visible, and the progress stored on
    // the node.
    void titleCellAsksForTheWatchedTime_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: the request fails
        QTest::addColumn<bool>("bar");
        QTest::addColumn<float>("progress");
        // A position of 1500 gives this title a progress of 0.5 and a visible bar.
        QTest::newRow("half watched")
            << QByteArray(R"({"nid":"7","featurePosition":"1500"})") << true << 0.5f;
        // A position of 30 counts as not started: no bar, and the stored progress stays 0.
        QTest::newRow("just started") << QByteArray(R"({"nid":"7","featurePosition":"30"})") << false << 0.0f;
        QTest::newRow("failed request") << QByteArray() << false << 0.0f;
    }

    void titleCellAsksForTheWatchedTime()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, bar);
        QFETCH(float, progress);
        // An empty reply column means the route fails instead of answering.
        QVERIFY(reply.isEmpty() ? m_bed.fail("/api/user/node/7") : m_bed.serve("/api/user/node/7", reply));
        std::unique_ptr<MYRTitleCell> cell(WJView::viewFactory<MYRTitleCell>());
        const auto node = TitleFixtures::title(7);
        // Set before setNode. cellWithBar in the views tests sets it after setNode and makes no
        // request.
        node->setShowProgress(true);
        cell->setNode(node);
        // Exactly one watched-time request for title 7.
        QVERIFY(ScreensTestBed::waitFor(
            [&] { return m_bed.service.requestsTo("/api/user/node/7").size() == 1; }));
        // An answer fills the bar (shown or not) once; a failure takes the bar away.
        QVERIFY(ScreensTestBed::waitFor([&] { return node->progressShowed() || !node->showProgress(); }));
        QCOMPARE(cell->progressView()->isVisibleTo(cell.get()), bar);
        QCOMPARE(node->progress(), progress);
        // A failure clears showProgress; any answer, even a small position, keeps it set.
        QCOMPARE(node->showProgress(), !reply.isEmpty());
    }

    void watchedTimeBelongsToTheTitleAskedFor()
    {
        // The reply for title 7 is held back 300 ms, so the cell is reused before it arrives.
        DevServiceOverride slow;
        slow.path = "/api/user/node/7";
        slow.status = 200;
        slow.body = R"({"nid":"7","featurePosition":"1500"})";
        slow.delayMs = 300;
        QVERIFY(m_bed.service.overrideRoute(slow));
        std::unique_ptr<MYRTitleCell> cell(WJView::viewFactory<MYRTitleCell>());
        const auto asked = TitleFixtures::title(7);
        asked->setShowProgress(true);
        cell->setNode(asked);
        // Reused for another title before the answer arrives.
        cell->prepareForReuse();
        const auto shown = TitleFixtures::title(8);
        cell->setNode(shown);
        // The late answer is stored on the node that asked for it.
        QVERIFY(ScreensTestBed::waitFor([&] { return asked->progress() > 0; }));
        QCOMPARE(asked->progress(), 0.5f);
        // Title 8, now shown by the cell, gets nothing from title 7's answer, and the cell's bar
        // stays hidden.
        QCOMPARE(shown->progress(), 0.0f);
        QVERIFY(!cell->progressView()->isVisibleTo(cell.get()));
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, with init and cleanup
// around each one. The moc include is needed because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(TestScreensRows)
#include "tst_screens_rows.moc"
