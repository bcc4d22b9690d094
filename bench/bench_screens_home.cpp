// The home screen against the stand-in service over HTTPS, on a real X
// display (run it with bench/run-on-display.sh bench_screens_home):
//
// 1. With warm caches (replies and covers in the memory cache), the time from
//    making the home screen to its rows rendered (every row answered), and to
//    the rows painted on screen: the end of the window's paint (flushed to the
//    X server) that painted the rows after their rendering, as the
//    application's start-up log line "home rows first painted" tells it.
// 2. The carousel dragged across three pages and back, one mouse move a frame
//    (16 ms), the event loop painting as in the application.
// 3. The home screen with cold image caches: from making it to every cover
//    on screen shown (the rows fill as their covers come).
// 4. With cold image caches, a row of 30 covers loading (downloads and
//    decoding on the image pool; the GUI thread only shows the images).
// 2 to 4 print every GUI event's wall and processor time and the frames
// (BenchStalls.h). Goal: no event over 16 ms of processor time, at most 1
// frame in 200 over 16 ms of wall time.
#include "BenchEventLoop.h"
#include "BenchStalls.h"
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
#include "toolkit/views/WJImageDownload.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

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
        // Said once the window has painted (and flushed) the rows after their rendering.
        double renderedAt = -1, paintedAt = -1;
        QObject::connect(home, &MYRHomeView::renderFinished, home,
                         [&] { renderedAt = clock.nsecsElapsed() / 1e6; });
        QObject::connect(home, &MYRHomeView::rowsFirstPainted, home,
                         [&] { paintedAt = clock.nsecsElapsed() / 1e6; });
        home->resize(1024, 768);
        home->show();
        if (!BenchEventLoop::runUntil([&] { return renderedAt >= 0 && paintedAt >= 0; }, 20000))
            return false;
        rendered << renderedAt;
        painted << paintedAt;
        delete home;
    }
    std::sort(rendered.begin(), rendered.end());
    std::sort(painted.begin(), painted.end());
    std::printf("home screen, warm caches (%d runs): rows rendered median %.2f ms (min %.2f, max %.2f); "
                "painted on screen (the window's paint with the rows flushed): median %.2f ms (min %.2f, max %.2f)\n",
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
    auto send = [&](QEvent::Type type, int x) {
        QMouseEvent event(type, QPointF(x, 180), strip->mapToGlobal(QPointF(x, 180)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    };
    // Three pages left in 6-point steps, then back, one step a frame, as a slow finger would.
    QList<int> steps;
    for (int x = 1000; x >= 1000 - 3 * 522; x -= 6)
        steps << x;
    for (int x = 1000 - 3 * 522; x <= 1000; x += 6)
        steps << x;
    int next = 0;
    QTimer finger;
    finger.setObjectName(QStringLiteral("drag step"));
    finger.setTimerType(Qt::PreciseTimer);
    finger.setInterval(16);
    QObject::connect(&finger, &QTimer::timeout, [&] {
        if (next < steps.size())
            send(QEvent::MouseMove, steps.at(next++));
    });
    send(QEvent::MouseButtonPress, 1000);
    BenchStalls::application()->startRecording();
    finger.start();
    BenchEventLoop::runUntil([&] { return next >= steps.size(); }, 60000);
    finger.stop();
    BenchEventLoop::runFor(50);
    BenchStalls::application()->stopRecording();
    send(QEvent::MouseButtonRelease, 1000);
    BenchStalls::report(QStringLiteral("carousel drag, three pages left and back, 6 points a frame (%1 moves)")
                            .arg(steps.size())
                            .toUtf8()
                            .constData());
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
    BenchStalls::application()->startRecording();
    clock.start();
    probe.start();
    row->loadDataWithCompletion([&answered](bool, MYRTitlesListView *) { answered = true; });
    const bool done = BenchEventLoop::runUntil([&] { return answered && coversShown(row) == 30; }, 30000);
    const double total = clock.nsecsElapsed() / 1e6;
    probe.stop();
    BenchStalls::application()->stopRecording();
    if (!done)
        return false;
    std::printf(
        "row of 30 covers, cold image caches: all shown after %.1f ms; longest GUI-thread stall %.2f ms "
        "(1 ms timer probe), %.2f ms once the list had come (cells made, covers shown)\n",
        total, longest / 1e6, longestAfterAnswer / 1e6);
    BenchStalls::report("row of 30 covers, cold image caches, from its request to every cover shown");
    delete row;
    return true;
}

// Covers on screen in the home screen's rows, and how many of them are shown.
QPair<int, int> homeCovers(MYRHomeView *home)
{
    int wanted = 0, shown = 0;
    const QRect screen = home->rect();
    for (MYRTitlesListView *row : home->rows()) {
        const QRect place(row->mapTo(home, QPoint(0, 0)), row->size());
        if (!place.intersects(screen))
            continue;
        wanted += int(row->collectionView()->indexesForVisibleItems().size());
        shown += coversShown(row);
    }
    return {wanted, shown};
}

bool homeWithColdCovers(ScreensTestBed &bed)
{
    WJObjectCache::clearCache();
    WJFileDataCache::clearCache();
    WJImageDownload::clearImageCache();
    BenchStalls::application()->startRecording();
    QElapsedTimer clock;
    clock.start();
    auto *home = WJView::viewFactory<MYRHomeView>(bed.window.get());
    home->resize(1024, 768);
    home->show();
    const bool done = BenchEventLoop::runUntil([home] {
        if (!home->isRendered())
            return false;
        const auto [wanted, shown] = homeCovers(home);
        return wanted > 0 && shown == wanted;
    }, 30000);
    const double total = clock.nsecsElapsed() / 1e6;
    BenchEventLoop::runFor(50);
    BenchStalls::application()->stopRecording();
    if (!done)
        return false;
    BenchStalls::report(QStringLiteral("home screen, cold image caches: made, rows answered, %1 covers on screen "
                                       "shown after %2 ms")
                            .arg(homeCovers(home).first)
                            .arg(total, 0, 'f', 1)
                            .toUtf8()
                            .constData());
    delete home;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!BenchStalls::useDisplay("bench_screens_home"))
        return 2;
    BenchStalls::Application application(argc, argv);
    ScreensTestBed bed;
    if (!bed.setUp()) {
        std::fprintf(stderr, "the stand-in service did not come up\n");
        return 1;
    }
    BenchEventLoop::runUntil([&] { return bed.window->windowHandle() && bed.window->windowHandle()->isExposed(); });
    const bool ok = homeToRowsPainted(bed) && carouselDragFrames(bed) && homeWithColdCovers(bed) &&
                    longestStallWhileCoversLoad(bed);
    bed.tearDown();
    if (!ok)
        std::fprintf(stderr, "a measurement did not finish\n");
    return ok ? 0 : 1;
}
