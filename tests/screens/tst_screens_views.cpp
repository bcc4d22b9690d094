// The screens' pieces that need no service: the row-id table, the item model,
// the reusing strip, the title and guide cells, the guide banner, the
// carousel's geometry and the home layout lists.
#include "RecordingNavigator.h"
#include "TitleFixtures.h"

#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "platform/services/Services.h"
#include "platform/services/testing/RecordingServices.h"
#include "screens/MYRBundleImages.h"
#include "toolkit/views/WJImageDownload.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/MYRScreensViews.h"
#include "screens/browse/MYRCarrouselLayout.h"
#include "screens/browse/MYRViewColors.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRHomeLayout.h"
#include "screens/browse/MYRTitleCell.h"
#include "toolkit/views/WJLabelTextCache.h"
#include "screens/browse/MYRTitlesListModel.h"
#include "screens/browse/MYRTitlesRowSource.h"
#include "screens/guides/MYRGuideCell.h"
#include "screens/guides/MYRGuideHeaderView.h"
#include "service/model/MYRCategory.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuide.h"
#include "shell/MYRButton.h"
#include "shell/MYRLabel.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Makes count fixture titles with consecutive nids starting at first; a count of 0 gives an empty
// list.
MYRTitlesListModel::Items titles(int first, int count)
{
    MYRTitlesListModel::Items items;
    for (int nid = first; nid < first + count; ++nid)
        items.append(TitleFixtures::title(nid));
    return items;
}

// A strip of `count` plain cells, 1024 x 236, items 130 wide 10 apart.
struct Strip
{
    // Declared before the view, so the view that points at it is destroyed first.
    MYRTitlesListModel model;
    MYRCollectionView view;

    // With items 130 wide and 10 apart, item i starts at 140 * i. In 1024 points, items 0 to 7 are
    // in view, and item 7 starts at 980 and is cut off at 1024.
    explicit Strip(int count)
    {
        view.resize(1024, 236);
        view.setItemSize(QSize(130, 230));
        view.setSpacing(10);
        // One reuse identifier, "cell"; the provider dequeues with the same one.
        view.registerFactory([](QWidget *parent) { return new MYRCollectionViewCell(parent); },
                             QStringLiteral("cell"));
        view.setCellProvider([](MYRCollectionView *strip, int index) {
            MYRCollectionViewCell *cell = strip->dequeueReusableCell(QStringLiteral("cell"), index);
            // Records which item a possibly reused cell now shows, for the index checks below.
            cell->setProperty("index", index);
            return cell;
        });
        // The items are set before the model is attached, so the view first sees a full model.
        model.setItems(titles(1, count));
        view.setModel(&model);
    }
};

} // namespace

class TestScreensViews : public QObject
{
    Q_OBJECT

private:
    // Installed as the shared navigator for the whole test case, and emptied before each test.
    RecordingNavigator m_navigator;

    // The cell has no parent, so the unique pointer deletes it when the test ends.
    std::unique_ptr<MYRTitleCell> titleCell()
    {
        std::unique_ptr<MYRTitleCell> cell(WJView::viewFactory<MYRTitleCell>());
        return cell;
    }

    // A cell showing `node` with its bar asked for, without a watched-time request.
    std::unique_ptr<MYRTitleCell> cellWithBar(const std::shared_ptr<MYRNode> &node)
    {
        // The flag is set only after setNode and the bar is drawn by hand, which is why no
        // watched-time request goes out.
        auto cell = titleCell();
        cell->setNode(node);
        node->setShowProgress(true);
        cell->renderProgressView();
        return cell;
    }

private slots:
    void initTestCase()
    {
        // A duration scale of 0 makes animations end at once; titleCellShowsAStoredProgressAtOnce
        // relies on this.
        WJAnimationTiming::setDurationScale(0);
        // Must run before any WJView::viewFactory call in the tests below.
        registerScreensViews();
        MYRScreenNavigator::setShared(&m_navigator);
    }

    // Clears the shared pointer so it no longer refers to m_navigator once the test object is
    // gone.
    void cleanupTestCase() { MYRScreenNavigator::setShared(nullptr); }

    void init() { m_navigator.calls.clear(); }

    // Undoes what the banner tests install: the recording services and the changed device profile.
    void cleanup()
    {
        orvio::Services::reset();
        orvio::DeviceProfile::resetCurrent();
    }

    void rowSourceTable_data()
    {
        // Columns: the row id, the expected kind as an int, the term id, the page size sent for
        // page 1 without showAll, and the page size sent for page 0 with showAll. An empty size
        // means no paging arguments are sent.
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("termId");
        QTest::addColumn<QString>("pageSize");        // while paging, page 1
        QTest::addColumn<QString>("pageSizeShowAll"); // with showAll
        using K = MYRTitlesRowSource::Kind;
        // The three fixed video rows page at 30 but send nothing when showing all.
        QTest::newRow("recently watched") << "_RECENTLY_WATCHED_" << int(K::RecentlyWatched) << ""
                                          << "30"
                                          << "";
        QTest::newRow("recently added") << "_RECENTLY_ADDED_" << int(K::RecentlyAdded) << ""
                                        << "30"
                                        << "";
        QTest::newRow("new and noteworthy") << "_NEW_AND_NOTEWORTHY_" << int(K::NewAndNoteworthy) << ""
                                            << "30"
                                            << "";
        // Most popular alone keeps a page size of 30 when showing all.
        QTest::newRow("most popular pages even showing all") << "_MOST_POPULAR_" << int(K::MostPopular) << ""
                                                             << "30"
                                                             << "30";
        // The session's own lists and the guide rows never send paging arguments.
        QTest::newRow("playlist") << "_PLAYLIST_" << int(K::Playlist) << ""
                                  << ""
                                  << "";
        QTest::newRow("my guides") << "_MY_GUIDES_" << int(K::MyGuides) << ""
                                   << ""
                                   << "";
        QTest::newRow("guides") << "_GUIDES_" << int(K::Guides) << ""
                                << ""
                                << "";
        // A plain guide term id is both the row id and its term.
        QTest::newRow("guide category 26706") << "26706" << int(K::GuidesOfTerm) << "26706"
                                              << ""
                                              << "";
        QTest::newRow("guide category 26806") << "26806" << int(K::GuidesOfTerm) << "26806"
                                              << ""
                                              << "";
        // The term id is the part after the bar, and the page size is 50.
        QTest::newRow("featured topic") << "_FEATURED_|26711" << int(K::FeaturedTopic) << "26711"
                                        << "50"
                                        << "";
        // A bar without the _FEATURED_ prefix, or _FEATURED_ with no bar, is read as a category
        // whose term is the whole id.
        QTest::newRow("bar without featured is a category") << "26711|x" << int(K::Category) << "26711|x"
                                                            << "30"
                                                            << "";
        QTest::newRow("featured alone is a category") << "_FEATURED_" << int(K::Category) << "_FEATURED_"
                                                      << "30"
                                                      << "";
        QTest::newRow("category") << "26871" << int(K::Category) << "26871"
                                  << "30"
                                  << "";
    }

    void rowSourceTable()
    {
        QFETCH(QString, rowId);
        QFETCH(int, kind);
        QFETCH(QString, termId);
        QFETCH(QString, pageSize);
        QFETCH(QString, pageSizeShowAll);
        const MYRTitlesRowSource source = MYRTitlesRowSource::forCategoryId(rowId);
        QCOMPARE(int(source.kind), kind);
        QCOMPARE(source.termId, termId);
        // Page 1 without showAll: the page is sent as "1" exactly when a size is sent.
        const auto paging = source.pageArguments(1, false);
        // Null and empty QStrings compare equal, so an empty column matches either.
        QCOMPARE(paging.numberOfItems, pageSize.isEmpty() ? QString() : pageSize);
        QCOMPARE(paging.page, pageSize.isEmpty() ? QString() : QStringLiteral("1"));
        // Page 0 with showAll; only the size is checked.
        const auto all = source.pageArguments(0, true);
        QCOMPARE(all.numberOfItems, pageSizeShowAll.isEmpty() ? QString() : pageSizeShowAll);
    }

    void listModelKeepsOnePlaceholderLast()
    {
        MYRTitlesListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.append(titles(1, 3));
        // The placeholder is appended after three titles, so it sits at row 3.
        model.append({MYRTitlesListModel::makePlaceholder()});
        QVERIFY(model.endsWithPlaceholder());
        QCOMPARE(model.data(model.index(3), MYRTitlesListModel::IsPlaceholderRole).toBool(), true);
        // The display role gives the fixture's title text, and NidRole gives the nid as a string.
        // nidAt in the rows tests converts that string to an int.
        QCOMPARE(model.data(model.index(1)).toString(), QStringLiteral("Title 2"));
        QCOMPARE(model.data(model.index(1), MYRTitlesListModel::NidRole).toString(), QStringLiteral("2"));
        // removeLast drops the placeholder, the last row.
        model.removeLast();
        QVERIFY(!model.endsWithPlaceholder());
        // setItems replaces the contents rather than appending, leaving 2 rows.
        model.setItems(titles(10, 2));
        QCOMPARE(model.count(), 2);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void stripMakesCellsOnlyForWhatIsOnScreen()
    {
        Strip strip(500);
        QAbstractItemModelTester tester(&strip.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // 1024 points show items 0..7 (the eighth partly).
        QCOMPARE(strip.view.indexesForVisibleItems(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        // 500 items of 130 plus the 499 gaps between them give 69,990 points, with no spacing
        // after the last item.
        QCOMPARE(strip.view.contentSize().width(), 500 * 130 + 499 * 10);
        const int made = strip.view.cellsMade();
        // At most the eight visible items have had cells made.
        QVERIFY(made <= 8);

        // Scrolling through the whole row reuses those cells.
        for (int x = 0; x <= strip.view.contentSize().width(); x += 97)
            strip.view.setContentOffset(QPoint(x, 0));
        // A few offsets show a ninth item in part, which can need another cell or two. Beyond
        // that, every cell is a reused one.
        QVERIFY2(strip.view.cellsMade() <= made + 2, qPrintable(QString::number(strip.view.cellsMade())));
        // At the end of the scroll, item 499 is among those in view.
        QCOMPARE(strip.view.indexesForVisibleItems().last(), 499);
        for (int index : strip.view.indexesForVisibleItems()) {
            // Each visible cell shows its own item and sits at that item's frame, shifted by the
            // content offset.
            QCOMPARE(strip.view.cellForItem(index)->property("index").toInt(), index);
            QCOMPARE(strip.view.cellForItem(index)->geometry(),
                     strip.view.frameForItem(index).translated(-strip.view.contentOffset()));
        }
    }

    void stripKeepsCellsBeforeAnAppend()
    {
        Strip strip(5);
        MYRCollectionViewCell *first = strip.view.cellForItem(0);
        MYRCollectionViewCell *last = strip.view.cellForItem(4);
        QVERIFY(first && last);
        // Three items are appended after the five.
        strip.model.append(titles(100, 3));
        QCOMPARE(strip.view.cellForItem(0), first); // the cover being loaded is not restarted
        QCOMPARE(strip.view.cellForItem(4), last);
        // The appended item 5 gets a cell with its own index.
        QCOMPARE(strip.view.cellForItem(5)->property("index").toInt(), 5);
        // Removing the last item leaves 7. At 7 * 140 = 980 points they all fit in view.
        strip.model.removeLast();
        QCOMPARE(strip.view.indexesForVisibleItems(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    }

    void stripTapSelectsAndDragScrolls()
    {
        Strip strip(50);
        strip.view.show();
        // Mouse events reach the viewport only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&strip.view));
        QSignalSpy selected(&strip.view, &MYRCollectionView::didSelectItem);
        QSignalSpy scrolled(&strip.view, &MYRCollectionView::didScroll);
        // x = 340 is 60 points into item 2, which spans 280 to 410.
        QTest::mouseClick(strip.view.viewport(), Qt::LeftButton, {}, QPoint(140 * 2 + 60, 100));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toInt(), 2);
        QVERIFY(strip.view.cellForItem(2)->isSelected());
        // x = 135 falls in the gap between item 0, which ends at 130, and item 1, which starts at
        // 140.
        QTest::mouseClick(strip.view.viewport(), Qt::LeftButton, {}, QPoint(135, 100)); // the gap
        QCOMPARE(selected.count(), 1);

        // Dragging the pointer 200 points left moves the content offset 200 to the right.
        QTest::mousePress(strip.view.viewport(), Qt::LeftButton, {}, QPoint(600, 100));
        QTest::mouseMove(strip.view.viewport(), QPoint(400, 100));
        QTest::mouseRelease(strip.view.viewport(), Qt::LeftButton, {}, QPoint(400, 100));
        QCOMPARE(strip.view.contentOffset().x(), 200);
        QVERIFY(scrolled.count() > 0);
        // No selection is reported for the drag.
        QCOMPARE(selected.count(), 1); // a drag is no tap
    }

    void titleCellProgress_data()
    {
        // Columns: the seconds watched, the title's duration as a string, whether the bar shows,
        // and the filled width.
        QTest::addColumn<double>("watched");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<int>("filled"); // of the 130-point track
        // 60 of 3000 is 0.02, too little for a bar.
        QTest::newRow("60 s of 3000: no bar") << 60.0 << "3000" << false << 0;
        // 2950 of 3000 is about 0.98, too near the end for a bar.
        QTest::newRow("2950 s of 3000: no bar") << 2950.0 << "3000" << false << 0;
        // 0.5 of the 130-point track fills 65.
        QTest::newRow("1500 s of 3000: half") << 1500.0 << "3000" << true << 65;
        QTest::newRow("beyond the end: no bar") << 4000.0 << "3000" << false << 0;
        // Without a positive duration, the raw seconds go to setProgress, a value far above 1, and
        // no bar shows.
        QTest::newRow("duration 0: no bar") << 1500.0 << "0" << false << 0;
        QTest::newRow("no duration: no bar") << 1500.0 << QString() << false << 0;
        QTest::newRow("negative duration: no bar") << 1500.0 << "-3000" << false << 0;
    }

    void titleCellProgress()
    {
        QFETCH(double, watched);
        QFETCH(QString, duration);
        QFETCH(bool, bar);
        QFETCH(int, filled);
        const auto node = TitleFixtures::title(7, duration);
        auto cell = cellWithBar(node);
        const float seconds = duration.toFloat();
        // Mirrors how the cases above turn seconds into a fraction. A duration of 0, a missing
        // duration or a negative duration reads as at most 0 here.
        cell->setProgress(seconds > 0 ? float(watched / seconds) : float(watched));
        QCOMPARE(cell->progressView()->isVisibleTo(cell.get()), bar);
        QCOMPARE(cell->progressBackgroundImageView()->isVisibleTo(cell.get()), bar);
        QCOMPARE(WJView::width(cell->progressView()), filled);
        QCOMPARE(WJView::y(cell->titleLabel()),
                 bar ? MYRTitleCell::kLabelYWithBar : MYRTitleCell::kLabelYWithoutBar);
        // The node keeps 0.5 only when the bar shows and 0 otherwise, so an out-of-range value is
        // never stored.
        QCOMPARE(node->progress(), bar ? 0.5f : 0.0f);
        // No NaN or infinity is stored, even for the case with duration 0.
        QVERIFY(std::isfinite(node->progress()));
    }

    void titleCellShowsAStoredProgressAtOnce()
    {
        const auto node = TitleFixtures::title(7);
        auto first = cellWithBar(node);
        QVERIFY(!node->progressShowed());
        // The fill ends at once because animations run with a duration of 0.
        first->setProgress(0.5f);
        QVERIFY(node->progressShowed()); // set when the first (animated) fill ended
        // The fill is 2 points shorter than its track.
        QCOMPARE(WJView::height(first->progressView()),
                 WJView::height(first->progressBackgroundImageView()) - 2);

        // Another cell given the same title fills its bar from the stored progress, without asking.
        auto second = titleCell();
        // This cell is not given the bar by hand. It uses the node's stored progress and
        // showProgress flag, both set on the first cell, and fills 0.5 of 130, which is 65.
        second->setNode(node);
        QCOMPARE(WJView::width(second->progressView()), 65);
        QVERIFY(second->progressView()->isVisibleTo(second.get()));
    }

    void titleCellFollowsProgressNotificationsOfItsTitleOnly()
    {
        const auto node = TitleFixtures::title(7);
        auto cell = cellWithBar(node);
        cell->setProgress(0.5f);
        const auto other = TitleFixtures::title(8);
        other->setProgress(0.25f);
        // The default centre is the one every cell listens on.
        orvio::NotificationCenter &center = orvio::NotificationCenter::defaultCenter();
        const QString name = QString::fromLatin1(MYRScreenNotifications::kVideoProgressUpdated);
        // A notification about title 8 leaves the cell's 65-point bar alone.
        center.postNotification(name, other.get());
        QCOMPARE(WJView::width(cell->progressView()), 65);

        // This is a separate node object with nid 7. The cell follows it, so it matches by title,
        // not by pointer.
        const auto sameTitle = TitleFixtures::title(7);
        sameTitle->setProgress(0.25f);
        center.postNotification(name, sameTitle.get());
        // 0.25 of 130 is 32.5, and it shows as 33.
        QCOMPARE(WJView::width(cell->progressView()), 33);
    }

    void titleCellReuseForgetsItsTitle()
    {
        const auto node = TitleFixtures::title(7);
        auto cell = cellWithBar(node);
        cell->setProgress(0.5f);
        cell->prepareForReuse();
        // Reuse drops the node, hides the bar, moves the title back to its place without a bar,
        // and clears the image URL.
        QVERIFY(!cell->node());
        QVERIFY(!cell->progressView()->isVisibleTo(cell.get()));
        QCOMPARE(WJView::y(cell->titleLabel()), MYRTitleCell::kLabelYWithoutBar);
        QVERIFY(cell->imageView()->imageURL().isNull());
        // The delete badge stays hidden because the cell is not in edit mode.
        QVERIFY(cell->deleteStateImageView()->isHidden());
    }

    // A cell moving every frame (a scrolled grid or row) lays its title out
    // once per title (tst_view_labelcache: painted as the label paints it).
    void titleCellLaysItsTitleOutOncePerTitle()
    {
        auto cell = titleCell();
        cell->resize(130, 230);
        cell->setNode(TitleFixtures::title(7));
        // Five grabs paint the cell five times, yet its title is laid out once.
        for (int i = 0; i < 5; ++i)
            cell->grab();
        const WJLabelTextCache *cache = WJLabelTextCache::of(cell->titleLabel());
        QVERIFY(cache);
        QCOMPARE(cache->renders(), 1);
        cell->prepareForReuse();
        // A new title costs exactly one more layout across the two grabs.
        cell->setNode(TitleFixtures::title(8));
        cell->grab();
        cell->grab();
        QCOMPARE(cache->renders(), 2);
    }

    void titleCellEditModeShowsTheBadge()
    {
        auto cell = titleCell();
        QVERIFY(cell->deleteStateImageView()->isHidden());
        // Edit mode shows the delete badge.
        cell->setEditMode(true);
        QVERIFY(!cell->deleteStateImageView()->isHidden());
        cell->setSelected(true);
        // The expected picture is converted to the pixmap's format, so only the pixels are
        // compared.
        QCOMPARE(cell->deleteStateImageView()->pixmap().toImage(),
                 QImage(QStringLiteral(":/images/playlist_DeleteButton_selected.png"))
                     .convertToFormat(cell->deleteStateImageView()->pixmap().toImage().format()));
        cell->prepareForReuse(); // edit mode keeps its badge
        QVERIFY(!cell->deleteStateImageView()->isHidden());
        cell->setEditMode(false);
        QVERIFY(cell->deleteStateImageView()->isHidden());
    }

    void guideCellTexts_data()
    {
        // Columns: the guide's JSON, whether it is set as a followed guide, the expected title
        // text and the expected duration text.
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("userGuide");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("days");
        // total_days is accepted as a number here and as a string in the followed-guide case.
        QTest::newRow("guide of 21 days")
            << QJsonObject{{"nid", "5"}, {"title", "Calm"}, {"total_days", 21}} << false << "Calm"
            << "21 DAYS";
        // A missing total_days reads as 0.
        QTest::newRow("no total days") << QJsonObject{{"nid", "5"}, {"title", "Calm"}} << false << "Calm"
                                       << "0 DAYS";
        QTest::newRow("followed guide")
            << QJsonObject{{"nid", "6"}, {"title", "Strong"}, {"total_days", "7"}} << true << "Strong"
            << "7 DAYS";
        // An empty title leaves the label's previous text untouched.
        QTest::newRow("empty title keeps the label")
            << QJsonObject{{"nid", "6"}, {"title", ""}, {"total_days", 3}} << true << "Before"
            << "3 DAYS";
    }

    void guideCellTexts()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, userGuide);
        QFETCH(QString, title);
        QFETCH(QString, days);
        std::unique_ptr<MYRGuideCell> cell(WJView::viewFactory<MYRGuideCell>());
        QVERIFY(cell);
        // Preset text, so the check below shows whether the setter replaced it.
        cell->titleLabel()->setText(QStringLiteral("Before"));
        if (userGuide)
            cell->setUserGuide(WJObject::fromDictionary<MYRUserGuide>(json));
        else
            cell->setGuide(WJObject::fromDictionary<MYRGuide>(json));
        QCOMPARE(cell->titleLabel()->text(), title);
        QCOMPARE(cell->durationLabel()->text(), days);
        // However long the title, its label is no taller than kTitleMaxHeight.
        QVERIFY(WJView::height(cell->titleLabel()) <= MYRGuideCell::kTitleMaxHeight);
    }

    void bannerSizeForTheDevice_data()
    {
        // Columns: whether the device is a tablet, the width the banner is given, and the height
        // it ends up with.
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Only a tablet wider than 1024 grows the banner, from 115 to 130. A tablet exactly 1024
        // wide and any phone keep 115.
        QTest::newRow("tablet wider than 1024") << true << 1366 << 130;
        QTest::newRow("tablet exactly 1024") << true << 1024 << 115;
        QTest::newRow("phone keeps the form") << false << 1366 << 115;
    }

    void bannerSizeForTheDevice()
    {
        QFETCH(bool, tablet);
        QFETCH(int, width);
        QFETCH(int, height);
        // Starts from the desktop profile and changes only the idiom; cleanup resets the current
        // profile.
        orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
        profile.setIdiom(tablet ? orvio::DeviceProfile::Idiom::Tablet : orvio::DeviceProfile::Idiom::Phone);
        orvio::DeviceProfile::setCurrent(profile);
        std::unique_ptr<MYRGuideHeaderView> banner(WJView::viewFactory<MYRGuideHeaderView>());
        QVERIFY(banner);
        WJView::setWidth(banner.get(), width);
        banner->awakeFromNib(); // wakes again at its new width
        QCOMPARE(WJView::height(banner.get()), height);
        QCOMPARE(WJView::width(banner.get()), width);
        // With no guide set, the title and the button text are both empty.
        QVERIFY(banner->titleLabel()->text().isEmpty());
        QVERIFY(banner->actionButton()->text().isEmpty());
        // The generic banner comes from the pool's decode.
        QTRY_VERIFY(!banner->imageView()->image().isNull());
    }

    void bannerTapsLogTheFlagAndGoToTheCurrentDay()
    {
        // Records each service call made while the test runs; cleanup removes it through
        // Services::reset.
        const orvio::RecordingServices services = orvio::RecordingServices::install();
        std::unique_ptr<MYRGuideHeaderView> banner(WJView::viewFactory<MYRGuideHeaderView>());
        banner->resize(1024, 115);
        banner->show();
        QTest::mouseClick(banner.get(), Qt::LeftButton, {}, QPoint(300, 50)); // no action yet
        // A tap anywhere on the banner logs one productAnalytics call, even before an action is
        // set.
        QCOMPARE(services.log->callsOf(QStringLiteral("productAnalytics")).size(), 1);
        QVERIFY(m_navigator.calls.isEmpty());

        banner->actionButton()->setAction(3); // as a followed guide with a current day sets it
        banner->actionTapped();
        QVERIFY(m_navigator.calls.isEmpty()); // no followed guide
        // Code 2 without a guide does nothing either.
        banner->actionButton()->setAction(2);
        // The direct call to actionTapped and this click each log one more flag, for 3 in all.
        banner->actionButton()->click();
        const QList<orvio::ServiceCall> flags = services.log->callsOf(QStringLiteral("productAnalytics"));
        QCOMPARE(flags.size(), 3);
        // The last flag is the Guide.Flag event with Success set to true.
        QCOMPARE(flags.last().arguments.first().toString(), QStringLiteral("Guide.Flag"));
        QCOMPARE(flags.last().arguments.at(1).toMap().value(QStringLiteral("Success")).toBool(), true);
        QVERIFY(m_navigator.calls.isEmpty());

        // Action 1 without a guide first sets an empty guide to show after login, then asks for
        // the login screen.
        banner->actionButton()->setAction(1);
        banner->actionTapped();
        QCOMPARE(m_navigator.calls, (QStringList{QStringLiteral("setGuideToDisplayAfterLogin "),
                                                 QStringLiteral("hideGuideDetailsViewAndShowLogin")}));
    }

    void carrouselCopies_data()
    {
        // Columns: the number of titles, the title index shown by each copy in order, and the tag
        // of the copy placed in the middle.
        QTest::addColumn<int>("titles");
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<int>("centredTag");
        QTest::newRow("none: empty strip") << 0 << QList<int>{} << 0;
        // Fewer than three titles are repeated to at least five copies. Three or more are laid out
        // twice. Tags start at 100, so the middle copy is 102 for one or two titles and 100 plus
        // the count for more.
        QTest::newRow("one: five copies") << 1 << QList<int>{0, 0, 0, 0, 0} << 102;
        QTest::newRow("two: A B A B A B") << 2 << QList<int>{0, 1, 0, 1, 0, 1} << 102;
        QTest::newRow("three: twice") << 3 << QList<int>{0, 1, 2, 0, 1, 2} << 103;
        QTest::newRow("five: twice") << 5 << QList<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4} << 105;
    }

    void carrouselCopies()
    {
        QFETCH(int, titles);
        QFETCH(QList<int>, indexes);
        QFETCH(int, centredTag);
        QCOMPARE(MYRCarrouselLayout::itemIndexes(titles), indexes);
        MYRCarrouselLayout layout;
        layout.reset(titles, 1024);
        QCOMPARE(layout.viewCount(), indexes.size());
        // The content width grows linearly with the number of titles; for example, 3 titles give
        // 3,012,000 points, and none give 0.
        QCOMPARE(layout.contentWidth(), titles * 502.0 * 2000.0);
        QCOMPARE(layout.currentItem(), 0);
        if (titles == 0) {
            QVERIFY(layout.positions().isEmpty());
            layout.scrollTo(layout.contentOffsetX() + 522); // nothing to move
            return;
        }
        // The centred view sits in the strip's middle, scaled up the most.
        const QRectF centred = layout.frameForTag(centredTag);
        // The middle copy's centre is 512 points from the offset, half of the 1024-point strip.
        QCOMPARE(centred.center().x() - layout.contentOffsetX(), 512.0);
        // The middle copy has the largest scale, 1.15867, and its neighbour has none (1.0).
        QCOMPARE(layout.scaleForTag(centredTag), 1.15867);
        QVERIFY(centred.width() > MYRCarrouselLayout::kFrontWidth);
        QCOMPARE(layout.scaleForTag(centredTag + 1), 1.0);
        // The starting offset maps to page 0.
        QCOMPARE(layout.pageForOffset(layout.contentOffsetX()), 0);
    }

    void carrouselScaleCurve_data()
    {
        // Columns: a picture's distance from the content offset and the scale expected at that
        // distance.
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("scale");
        // The scale is 1 + 0.15867 * (1 - |d - 261| / 262) for d from 0 to 522, and 1 outside that
        // range. For example, at d = 130.5 the picture is 130.5 from the peak, which gives 1 +
        // 0.15867 * 0.5 ≈ 1.079.
        QTest::newRow("left of the offset") << -1.0 << 1.0;
        QTest::newRow("at the offset") << 0.0 << 1.0 + 0.15867 * (1.0 - 261.0 / 262.0);
        QTest::newRow("centred") << 261.0 << 1.15867;
        QTest::newRow("half way") << 130.5 << 1.0 + 0.15867 * (1.0 - 130.5 / 262.0);
        QTest::newRow("last point") << 522.0 << 1.0 + 0.15867 * (1.0 - 261.0 / 262.0);
        QTest::newRow("beyond") << 523.0 << 1.0;
    }

    void carrouselScaleCurve()
    {
        QFETCH(double, distance);
        QFETCH(double, scale);
        QCOMPARE(MYRCarrouselLayout::scaleForDistance(distance), scale);
    }

    void carrouselMovesTheViewThatScrolledOff()
    {
        MYRCarrouselLayout layout;
        // Three titles give six copies, tagged 100 to 105.
        layout.reset(3, 1024);
        const double start = layout.contentOffsetX();
        // 522 points is one step from one picture to the next.
        layout.scrollTo(start + 522); // one picture right
        QCOMPARE(layout.currentItem(), 1);
        // Copy 100 scrolled off on the left and is moved to the right end, 20 points after copy
        // 105.
        QCOMPARE(layout.positions(), (QList<int>{101, 102, 103, 104, 105, 100}));
        QCOMPARE(layout.frameForTag(100).left(), layout.frameForTag(105).right() + 20);
        layout.scrollTo(start); // and back
        QCOMPARE(layout.currentItem(), 0);
        QCOMPARE(layout.positions(), (QList<int>{100, 101, 102, 103, 104, 105}));
        // Scrolling back returns copy 100 to the front, 20 points before copy 101.
        QCOMPARE(layout.frameForTag(100).right(), layout.frameForTag(101).left() - 20);
        layout.scrollTo(start - 522); // one picture left: wraps to the last page
        // One step left of the start wraps around to item 2, and copy 105 moves to the front.
        QCOMPARE(layout.currentItem(), 2);
        QCOMPARE(layout.positions().first(), 105);
        layout.scrollTo(start - 522 * 2); // the page count truncates towards 0, so page 0 is wider
        QCOMPARE(layout.currentItem(), 1);
        QCOMPARE(layout.positions().first(), 104);
    }

    void carrouselStaysEndless_data()
    {
        // Columns: the number of titles and how many 522-point steps to scroll; a negative count
        // scrolls left.
        QTest::addColumn<int>("titles");
        QTest::addColumn<int>("pages");
        QTest::newRow("one title right") << 1 << 12;
        QTest::newRow("two titles right") << 2 << 12;
        QTest::newRow("two titles left") << 2 << -12;
        QTest::newRow("three titles right") << 3 << 12;
        QTest::newRow("four titles left") << 4 << -12;
    }

    void carrouselStaysEndless()
    {
        QFETCH(int, titles);
        QFETCH(int, pages);
        MYRCarrouselLayout layout;
        layout.reset(titles, 1024);
        double offset = layout.contentOffsetX();
        // After every step, the layout is checked again from scratch.
        for (int page = 0; page < std::abs(pages); ++page) {
            offset += pages > 0 ? 522 : -522;
            layout.scrollTo(offset);
            // Pictures left of, across and right of the strip's middle.
            const double middle = offset + 512;
            bool left = false, across = false, right = false;
            for (int tag : layout.positions()) {
                const QRectF frame = layout.frameForTag(tag);
                // A frame counts as left or right only if it lies wholly on one side of the
                // middle, and as across if it covers the middle.
                left |= frame.right() < middle;
                right |= frame.left() > middle;
                across |= frame.left() <= middle && frame.right() >= middle;
            }
            // After every step, at least one picture lies on each side and one lies across the
            // middle, so the strip never runs out of pictures.
            QVERIFY2(left && across && right, qPrintable(QStringLiteral("page %1").arg(page + 1)));
            // The current item stays a valid title index.
            QVERIFY(layout.currentItem() >= 0 && layout.currentItem() < titles);
        }
    }

    void readableTextColors_data()
    {
        // Columns: the text colour, its background, and whether the text colour is kept unchanged.
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        QTest::newRow("tint on the screens' grey") << QColor(0, 201, 201) << QColor(245, 245, 245) << false;
        QTest::newRow("slate on the details' top bar") << QColor(92, 115, 138) << QColor(0, 201, 201) << false;
        QTest::newRow("light grey on white") << QColor(191, 189, 189) << QColor(Qt::white) << false;
        QTest::newRow("tint on a dark band") << QColor(0, 90, 90) << QColor(20, 20, 20) << false;
        QTest::newRow("slate on white") << QColor(92, 115, 138) << QColor(Qt::white) << true;
        QTest::newRow("white on slate") << QColor(Qt::white) << QColor(92, 115, 138) << true;
    }

    // A text colour too close to its background becomes the nearest shade
    // that stands out 3 to 1, of the same hue; one that already does is kept.
    void readableTextColors()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        // The ratio runs from 1 for equal colours to 21 for black on white.
        QCOMPARE(MYRViewColors::contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(MYRViewColors::contrastRatio(text, text), 1.0);
        const QColor readable = MYRViewColors::readableTextColor(text, background);
        // Any result, kept or changed, reaches 3 to 1 against its background.
        QVERIFY(MYRViewColors::contrastRatio(readable, background) >= 3.0);
        if (kept) {
            QCOMPARE(readable, text);
            return;
        }
        // Every changed colour started below 3 to 1.
        QVERIFY(MYRViewColors::contrastRatio(text, background) < 3.0);
        // Not further than it needs: one step less would not do.
        const bool darker = readable.lightnessF() < text.lightnessF();
        // A 3 percent step back toward the original lightness falls below 3 to 1 again, so the
        // change is no larger than needed.
        const QColor lessChanged = darker ? readable.lighter(103) : readable.darker(103);
        QVERIFY(MYRViewColors::contrastRatio(lessChanged, background) < 3.0);
        // hsvHue is -1 for colours with no hue, and those have no hue to keep.
        if (text.hsvHue() >= 0)
            QVERIFY2(std::abs(readable.hsvHue() - text.hsvHue()) <= 6,
                     qPrintable(QStringLiteral("%1 -> %2").arg(text.name(), readable.name())));
    }

    void homeLayoutLists()
    {
        // read(true) gives the signed-in list and read(false) the anonymous one. Both are
        // non-empty and differ from each other.
        const QList<MYRHomeLayoutEntry> signedIn = MYRHomeLayout::read(true);
        const QList<MYRHomeLayoutEntry> anonymous = MYRHomeLayout::read(false);
        QVERIFY(!signedIn.isEmpty());
        QVERIFY(!anonymous.isEmpty());
        QVERIFY(signedIn != anonymous);
        // Both lists contain the featured-by-channel entry.
        for (const auto &list : {signedIn, anonymous}) {
            QVERIFY(std::any_of(list.begin(), list.end(), [](const MYRHomeLayoutEntry &entry) {
                return entry.id == QLatin1String(MYRHomeLayout::kFeaturedByChannel);
            }));
        }
        // Own lists only for a signed-in viewer.
        QVERIFY(std::none_of(anonymous.begin(), anonymous.end(), [](const MYRHomeLayoutEntry &entry) {
            return entry.id.startsWith("_PLAYLIST_");
        }));
    }

    void homeLayoutParsing()
    {
        const auto entries = MYRHomeLayout::parse(
            R"([{"id":"a","title":"A","color":"ff0000"},{"title":"no id"},7,{"id":"b","title":"B"}])");
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).color, QStringLiteral("ff0000"));
        // An entry with no colour has a null colour string.
        QVERIFY(entries.at(1).color.isNull());
        // A top-level object instead of an array parses to nothing.
        QVERIFY(MYRHomeLayout::parse("{\"id\":\"a\"}").isEmpty());
    }

    void homeLayoutExpandsTheFirstFeaturedEntry()
    {
        QList<std::shared_ptr<MYRCategory>> channels;
        for (const auto &[uid, title] : {std::pair{"2", "Fitness"}, std::pair{"3", "Growth"}}) {
            auto channel = std::make_shared<MYRCategory>();
            channel->setUid(QString::fromLatin1(uid));
            channel->setTitle(QString::fromLatin1(title));
            channels << channel;
        }
        // Each entry is an id, a title and an optional colour.
        const QList<MYRHomeLayoutEntry> layout{{"x", "X", {}},
                                               {"_FEATURED_BY_CHANNEL_", "Featured", {}},
                                               {"y", "Y", "00ff00"},
                                               {"_FEATURED_BY_CHANNEL_", "Again", {}}};
        // Only the first featured-by-channel entry expands, into one entry per channel in order,
        // with the id _FEATURED_|uid and the title "Featured in" plus the channel name. The second
        // such entry is left as it was.
        const QList<MYRHomeLayoutEntry> expanded = MYRHomeLayout::expandFeaturedByChannel(layout, channels);
        const QList<MYRHomeLayoutEntry> wanted{{"x", "X", {}},
                                               {"_FEATURED_|2", "Featured in Fitness", {}},
                                               {"_FEATURED_|3", "Featured in Growth", {}},
                                               {"y", "Y", "00ff00"},
                                               {"_FEATURED_BY_CHANNEL_", "Again", {}}};
        QCOMPARE(expanded, wanted);
        // A layout without the entry comes back unchanged.
        QCOMPARE(MYRHomeLayout::expandFeaturedByChannel({{"x", "X", {}}}, channels).size(), 1);
    }

    // The bundled file's pixels in the format a pixmap takes (no conversion
    // left for the GUI thread): opaque as RGB32 (the 16-bit banner too),
    // translucent premultiplied.
    static QImage bundledForPainting(const QString &name)
    {
        return WJImageDownload::forPainting(QImage(QStringLiteral(":/images/") + name));
    }

    // Pictures decoded ahead on the pool and asked for on the GUI thread at
    // the same time: every caller gets the one kept copy, with the bundled
    // file's pixels; a missing picture is a null image, also when decoded ahead.
    void bundleImagesDecodedAheadAreShared()
    {
        // One picture is in the bundle and the other is not.
        const QString banner = QStringLiteral("header_banner_ipad_pro_generic.png");
        const QString missing = QStringLiteral("no-such-picture.png");
        MYRBundleImages::decodeAhead({banner, missing});
        // Asked for at once, possibly while the pool is still decoding.
        const QImage first = MYRBundleImages::named(banner);
        // Waits for the pool, so the second lookup finds the finished decode.
        QThreadPool::globalInstance()->waitForDone();
        const QImage again = MYRBundleImages::named(banner);
        QVERIFY(!first.isNull());
        // The same cacheKey means both lookups share one kept image.
        QCOMPARE(again.cacheKey(), first.cacheKey());
        QCOMPARE(again, bundledForPainting(banner));
        QCOMPARE(again.format(), QImage::Format_RGB32);
        QVERIFY(MYRBundleImages::named(missing).isNull());
    }

    // A picture asked for before it is decoded comes on a later turn of the
    // event loop, decoded on the pool, once, as the one kept copy; once
    // decoded it comes at once. A receiver gone before it comes gets nothing,
    // and a missing picture comes as a null image.
    void bundleImagesHandedOverWhenDecoded()
    {
        // A translucent picture, so it is expected premultiplied.
        const QString picture = QStringLiteral("header_search.png");
        QList<QImage> handed;
        auto receiver = std::make_unique<QObject>();
        // Two requests made before the decode both wait for it.
        MYRBundleImages::whenDecoded(picture, receiver.get(), [&](const QImage &image) { handed << image; });
        MYRBundleImages::whenDecoded(picture, receiver.get(), [&](const QImage &image) { handed << image; });
        QVERIFY(handed.isEmpty()); // never decoded on the caller's thread
        // Both callbacks run once the decode is done.
        QTRY_COMPARE(handed.size(), 2);
        QCOMPARE(handed.first(), bundledForPainting(picture));
        QCOMPARE(handed.first().format(), QImage::Format_ARGB32_Premultiplied);
        // What the callbacks were handed is the same kept image that named returns.
        QCOMPARE(handed.first().cacheKey(), MYRBundleImages::named(picture).cacheKey());
        QCOMPARE(handed.last().cacheKey(), handed.first().cacheKey());
        MYRBundleImages::whenDecoded(picture, receiver.get(), [&](const QImage &image) { handed << image; });
        QCOMPARE(handed.size(), 3); // decoded: at once

        bool gone = false;
        auto leaving = std::make_unique<QObject>();
        MYRBundleImages::whenDecoded(QStringLiteral("no-such-picture-either.png"), leaving.get(),
                                     [&](const QImage &) { gone = true; });
        // The receiver is destroyed before its picture could come.
        leaving.reset();
        // Seeded with a non-null image, so a null image afterwards shows the callback replaced it.
        QImage missing(1, 1, QImage::Format_RGB32);
        bool missingCame = false;
        MYRBundleImages::whenDecoded(QStringLiteral("no-such-picture-at-all.png"), receiver.get(),
                                     [&](const QImage &image) {
                                         missing = image;
                                         missingCame = true;
                                     });
        QTRY_VERIFY(missingCame);
        QVERIFY(missing.isNull());
        // Waits for the pool and delivers any queued events, so a late callback to the destroyed
        // receiver would set gone before the check.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!gone);
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn; the moc include is needed
// for the Q_OBJECT class declared in this source file.
QTEST_MAIN(TestScreensViews)
#include "tst_screens_views.moc"
