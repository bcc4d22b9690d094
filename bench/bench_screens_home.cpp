// The home screen against the stand-in service over HTTPS, offscreen:
//
// 1. With warm caches (replies and covers in the memory cache), the time from
//    making the home screen to its rows rendered (every row answered) and
//    painted.
// 2. While the carousel is dragged across three pages (its pictures shown),
//    the time of each frame: the mouse move handled and the home screen
//    repainted; the longest and the median frame.
// 3. With cold image caches, the longest stall of the GUI thread while a row of
//    30 covers loads (downloads and decoding run on the image pool; the GUI
//    thread only shows the images): the largest gap between two turns of a 1 ms
//    timer.
#include "BenchEventLoop.h"
#include "ScreensTestBed.h"

#include "screens/browse/MYRCarrouselView.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRHomeLayout.h"
#include "screens/browse/MYRHomeView.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesListView.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

constexpr int kRuns = 10;

// Covers shown by the row's cells (their pictures, no longer the placeholder).
int coversShown(const MYRTitlesListView *row)
{
    int shown = 0;
    for (int index : row->collectionView()->indexesForVisibleItems()) {
        auto *cell = qobject_cast<MYRTitleCell *>(row->collectionView()->cellForItem(index));
        const WJWebImageView *cover = cell ? cell->imageView() : nullptr;
        if (cover && !cover->image().isNull() &&
            cover->image().cacheKey() != cover->defaultImage().cacheKey())
            ++shown;
    }
    return shown;
}

bool homeToRowsPainted(ScreensTestBed &bed)
{
    // A first home fills the caches: replies, then every cover on screen.
    auto *first = WJView::viewFactory<MYRHomeView>(bed.window.get());
    first->resize(1024, 768);
    first->show();
    if (!BenchEventLoop::runUntil([first] { return first->isRendered(); }, 20000))
        return false;
    for (MYRTitlesListView *row : first->rows())
        BenchEventLoop::runUntil(
            [row] { return coversShown(row) == row->collectionView()->indexesForVisibleItems().size(); });
    delete first;

    // Where the time goes: a title cell from its form, and the screen with its
    // carousel but no rows.
    QElapsedTimer part;
    part.start();
    for (int i = 0; i < 20; ++i)
        delete WJView::viewFactory<MYRTitleCell>();
    const double cell = part.nsecsElapsed() / 20e6;
    MYRHomeLayout::overrideLayout(true, {});
    MYRHomeLayout::overrideLayout(false, {});
    part.restart();
    for (int i = 0; i < kRuns; ++i) {
        auto *bare = WJView::viewFactory<MYRHomeView>(bed.window.get());
        bare->resize(1024, 768);
        bare->show();
        delete bare;
    }
    std::printf("parts: a title cell from its form %.2f ms; the screen with its carousel, no rows %.2f ms\n",
                cell, part.nsecsElapsed() / (kRuns * 1e6));
    MYRHomeLayout::clearOverrides();

    QList<double> rendered, painted;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto *home = WJView::viewFactory<MYRHomeView>(bed.window.get());
        home->resize(1024, 768);
        home->show();
        if (!BenchEventLoop::runUntil([home] { return home->isRendered(); }, 20000))
            return false;
        rendered << clock.nsecsElapsed() / 1e6;
        bed.window->repaint();
        painted << clock.nsecsElapsed() / 1e6;
        delete home;
    }
    std::sort(rendered.begin(), rendered.end());
    std::sort(painted.begin(), painted.end());
    std::printf("home screen, warm caches (%d runs): rows rendered median %.2f ms (min %.2f, max %.2f); "
                "rows painted median %.2f ms (min %.2f, max %.2f)\n",
                kRuns, rendered.at(kRuns / 2), rendered.first(), rendered.last(), painted.at(kRuns / 2),
                painted.first(), painted.last());
    return true;
}

bool carouselDragFrames(ScreensTestBed &bed)
{
    MYRHomeLayout::overrideLayout(true, {});
    MYRHomeLayout::overrideLayout(false, {});
    auto *home = WJView::viewFactory<MYRHomeView>(bed.window.get());
    home->resize(1024, 768);
    home->show();
    MYRCarrouselView *carrousel = home->carrouselView();
    const bool shown = BenchEventLoop::runUntil([carrousel] {
        if (carrousel->numberOfItems() == 0)
            return false;
        for (int tag : carrousel->positions()) {
            const WJWebImageView *view = carrousel->itemView(tag);
            if (!view || view->image().cacheKey() == view->defaultImage().cacheKey())
                return false;
        }
        return true;
    }, 20000);
    MYRHomeLayout::clearOverrides();
    if (!shown)
        return false;
    bed.window->repaint();

    QWidget *strip = carrousel->scrollView();
    QList<double> frames;
    QElapsedTimer clock;
    auto send = [&](QEvent::Type type, int x) {
        QMouseEvent event(type, QPointF(x, 180), strip->mapToGlobal(QPointF(x, 180)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    };
    // Three pages left in 6-point steps, then back, as a slow finger would.
    send(QEvent::MouseButtonPress, 1000);
    for (int x = 1000; x >= 1000 - 3 * 522; x -= 6) {
        clock.start();
        send(QEvent::MouseMove, x);
        bed.window->repaint();
        frames << clock.nsecsElapsed() / 1e6;
    }
    for (int x = 1000 - 3 * 522; x <= 1000; x += 6) {
        clock.start();
        send(QEvent::MouseMove, x);
        bed.window->repaint();
        frames << clock.nsecsElapsed() / 1e6;
    }
    send(QEvent::MouseButtonRelease, 1000);
    std::sort(frames.begin(), frames.end());
    std::printf("carousel drag, %lld frames (move handled + window repainted): longest %.2f ms, median %.2f ms, "
                "90th percentile %.2f ms\n",
                qlonglong(frames.size()), frames.last(), frames.at(frames.size() / 2),
                frames.at(frames.size() * 9 / 10));
    delete home;
    return true;
}

bool longestStallWhileCoversLoad(ScreensTestBed &bed)
{
    WJObjectCache::clearCache();
    WJFileDataCache::clearCache();
    // Wide enough to show all 30 covers of the first page at once.
    auto *row = WJView::viewFactory<MYRTitlesListView>();
    WJView::setWidth(row, 30 * 140 + 40);
    row->setCategoryId(QStringLiteral("_RECENTLY_ADDED_"));
    row->setParent(bed.window.get());
    row->show();

    qint64 longest = 0;
    qint64 longestAfterAnswer = 0; // once the list has come: the covers alone
    qint64 last = 0;
    QElapsedTimer clock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        if (row->titles()->count() > 0)
            longestAfterAnswer = std::max(longestAfterAnswer, now - last);
        last = now;
    });
    bool answered = false;
    clock.start();
    probe.start();
    row->loadDataWithCompletion([&answered](bool, MYRTitlesListView *) { answered = true; });
    const bool done = BenchEventLoop::runUntil([&] { return answered && coversShown(row) == 30; }, 30000);
    const double total = clock.nsecsElapsed() / 1e6;
    probe.stop();
    if (!done)
        return false;
    std::printf(
        "row of 30 covers, cold image caches: all shown after %.1f ms; longest GUI-thread stall %.2f ms "
        "(1 ms timer probe), %.2f ms once the list had come (cells made, covers shown)\n",
        total, longest / 1e6, longestAfterAnswer / 1e6);
    delete row;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ScreensTestBed bed;
    if (!bed.setUp()) {
        std::fprintf(stderr, "the stand-in service did not come up\n");
        return 1;
    }
    const bool ok = homeToRowsPainted(bed) && carouselDragFrames(bed) && longestStallWhileCoversLoad(bed);
    bed.tearDown();
    if (!ok)
        std::fprintf(stderr, "a measurement did not finish\n");
    return ok ? 0 : 1;
}
