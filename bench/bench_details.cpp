// The title details screen against the stand-in service over HTTPS, on a real
// X display (run it with bench/run-on-display.sh bench_details), for a
// signed-in viewer:
//
// 1. With warm caches (the title's reply and cover in the memory cache), the
//    time from a tap on a cover in a row to the details screen painted with
//    its Details panel, watch button and description (median of several runs).
// 2. With cold image caches, while a series' details screen slides in as the
//    controller slides it, its episodes load, and then its Similar tab loads
//    its covers: every GUI event's wall and processor time and the frames
//    (BenchStalls.h). Goal: no event over 16 ms of processor time, at most 1
//    frame in 200 over 16 ms of wall time.
#include "BenchEventLoop.h"
#include "BenchStalls.h"
#include "DetailsTestBed.h"

#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesListView.h"
#include "screens/details/MYRDetailsView.h"
#include "shell/MYRButton.h"
#include "shell/MYRViewAnimation.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 15;

// Opens the details screen of a tapped title, as the controller does (without its slide).
class OpeningNavigator : public RecordingNavigator
{
public:
    QWidget *window = nullptr;
    QPointer<MYRDetailsView> opened;

    void displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &title, const QColor &color) override
    {
        auto *details = WJView::viewFactory<MYRDetailsView>();
        details->setNode(title);
        details->setCategoryColor(color);
        details->move(30, 30);
        details->setParent(window);
        details->show();
        opened = details;
    }
};

bool complete(const MYRDetailsView *details)
{
    return details && details->layoutName() == QLatin1String("authenticated") && details->watchButton()->isVisible()
           && !details->nodeDetailView()->detailsLabel()->text().isEmpty()
           && !details->thumbnailImageView()->image().isNull();
}

int coversShown(MYRCollectionView *grid)
{
    int shown = 0;
    for (int index : grid->indexesForVisibleItems()) {
        auto *cell = qobject_cast<MYRTitleCell *>(grid->cellForItem(index));
        const WJWebImageView *cover = cell ? cell->imageView() : nullptr;
        if (cover && !cover->image().isNull() && cover->image().cacheKey() != cover->defaultImage().cacheKey())
            ++shown;
    }
    return shown;
}

bool tapToDetailsPainted(DetailsTestBed &bed)
{
    OpeningNavigator navigator;
    navigator.window = bed.window.get();
    MYRScreenNavigator::setShared(&navigator);
    auto *row = WJView::viewFactory<MYRTitlesListView>();
    WJView::setWidth(row, 1024);
    row->setCategoryId(QStringLiteral("_RECENTLY_ADDED_"));
    row->setParent(bed.window.get());
    row->show();
    bool answered = false;
    row->loadDataWithCompletion([&answered](bool, MYRTitlesListView *) { answered = true; });
    if (!BenchEventLoop::runUntil([&] { return answered; }))
        return false;

    const int titles = 5;
    // Warm the caches: each title opened once, its cover shown.
    for (int index = 0; index < titles; ++index) {
        row->collectionView()->selectItem(index);
        if (!BenchEventLoop::runUntil([&] { return complete(navigator.opened); }, 20000))
            return false;
        delete navigator.opened;
    }
    QList<double> built, painted;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        row->collectionView()->selectItem(run % titles);
        if (!BenchEventLoop::runUntil([&] { return complete(navigator.opened); }, 20000))
            return false;
        built << clock.nsecsElapsed() / 1e6;
        bed.window->repaint();
        painted << clock.nsecsElapsed() / 1e6;
        delete navigator.opened;
    }
    std::sort(built.begin(), built.end());
    std::sort(painted.begin(), painted.end());
    std::printf("tap on a cover to details, warm caches (%d runs): built median %.2f ms (min %.2f, max %.2f); "
                "painted median %.2f ms (min %.2f, max %.2f)\n",
                kRuns, built.at(kRuns / 2), built.first(), built.last(), painted.at(kRuns / 2), painted.first(),
                painted.last());

    // Where the time goes: the screen and the panel from their forms.
    QElapsedTimer part;
    part.start();
    for (int i = 0; i < 10; ++i)
        delete WJView::viewFactory<MYRDetailsView>();
    const double screen = part.nsecsElapsed() / 10e6;
    part.restart();
    for (int i = 0; i < 10; ++i)
        delete WJView::viewFactory<MYRNodeDetailView>();
    std::printf("parts: the screen from its form %.2f ms; the Details panel from its form %.2f ms\n", screen,
                part.nsecsElapsed() / 10e6);
    delete row;
    MYRScreenNavigator::setShared(&bed.navigator);
    return true;
}

bool longestStallWhileSeriesSlidesIn(DetailsTestBed &bed)
{
    WJObjectCache::clearCache();
    WJFileDataCache::clearCache();
    WJAnimationTiming::setDurationScale(1); // the real slide and tab animations

    BenchStalls::application()->startRecording();
    QElapsedTimer clock;
    clock.start();

    auto *details = WJView::viewFactory<MYRDetailsView>();
    auto series = std::make_shared<MYRNode>();
    series->setNid(QStringLiteral("1500"));
    series->setTitle(QStringLiteral("Foundations of Breath"));
    details->setNode(series);
    details->move(30, 768);
    details->setParent(bed.window.get());
    details->show();
    MYRViewAnimation::animateOrigin(details, QPoint(30, 30), 0.5, MYRViewAnimation::springCurve());
    const bool episodes = BenchEventLoop::runUntil([&] {
        return details->episodesListView() && details->episodesListView()->cells().size() == 7
               && !details->thumbnailImageView()->image().isNull() && details->y() == 30;
    }, 20000);
    const double episodesAt = clock.nsecsElapsed() / 1e6;
    details->similarTabButton()->click();
    const bool similar = episodes && BenchEventLoop::runUntil([&] {
        MYRSimilarGridView *grid = details->similarGridView();
        return grid && grid->titles()->count() > 0
               && coversShown(grid->collectionView()) == grid->collectionView()->indexesForVisibleItems().size();
    }, 30000);
    BenchEventLoop::runFor(600); // the tab animation ends
    const double total = clock.nsecsElapsed() / 1e6;
    BenchStalls::application()->stopRecording();
    WJAnimationTiming::setDurationScale(0);
    if (!similar)
        return false;
    BenchStalls::report(QStringLiteral("series details sliding in, cold image caches: episodes and cover shown "
                                       "after %1 ms, similar covers after %2 ms (with the tab's animation)")
                            .arg(episodesAt, 0, 'f', 1)
                            .arg(total, 0, 'f', 1)
                            .toUtf8()
                            .constData());
    delete details;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!BenchStalls::useDisplay("bench_details"))
        return 2;
    BenchStalls::Application application(argc, argv);
    DetailsTestBed bed;
    if (!bed.setUp() || !bed.signIn()) {
        std::fprintf(stderr, "the stand-in service did not come up\n");
        return 1;
    }
    bed.window->resize(1024, 768);
    BenchEventLoop::runUntil([&] { return bed.window->windowHandle() && bed.window->windowHandle()->isExposed(); });
    const bool ok = tapToDetailsPainted(bed) && longestStallWhileSeriesSlidesIn(bed);
    bed.tearDown();
    if (!ok)
        std::fprintf(stderr, "a measurement did not finish\n");
    return ok ? 0 : 1;
}
