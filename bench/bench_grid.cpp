// A titles grid against the stand-in service over HTTPS, offscreen: the
// featured topic of pillar 26701 (60 titles, so two pages of 50) scrolled
// from top to bottom at a steady pace (12 points every 16 ms) while the
// covers load with cold image caches. Printed: the longest stall of the GUI
// thread (the largest gap between two turns of a 1 ms timer) over the whole
// scroll, and within the moment the second page is merged and the grid
// reloads (from 5 ms before the merge to 100 ms after it). Target: 16 ms.
// Also printed: how many probe gaps passed 16 ms, a repaint of the grid at
// rest, and the slowest events the application delivered (receiver class and
// event type), to tell painting, timers and network replies apart.
#include "BenchEventLoop.h"
#include "ScreensTestBed.h"

#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJActivityIndicatorView.h" // before the image view, which needs it whole
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJWebImageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The application, timing each event it delivers at the top level, so the
// longest stalls can be told apart by receiver and event type.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    struct Slow
    {
        qint64 ns = 0;    // wall time
        qint64 cpuNs = 0; // the GUI thread's own processor time
        QString what;
    };
    std::vector<Slow> slowest;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (++m_depth > 1) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = threadCpuNs();
        const int type = event->type();
        const QString what = QStringLiteral("%1 event %2").arg(QString::fromLatin1(receiver->metaObject()->className())).arg(type);
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 ns = timer.nsecsElapsed();
        const qint64 cpuNs = threadCpuNs() - cpuStart;
        if (ns > 8'000'000 || cpuNs > 4'000'000)
            slowest.push_back({ns, cpuNs, what});
        return handled;
    }

    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

private:
    int m_depth = 0;
};

constexpr int kStepPoints = 12;
constexpr int kStepMs = 16;

// Covers shown (their pictures, no longer the placeholder) by the cells on screen.
int coversShown(const MYRTitlesGridView *grid)
{
    int shown = 0;
    for (int index : grid->collectionView()->indexesForVisibleItems()) {
        auto *cell = qobject_cast<MYRTitleCell *>(grid->collectionView()->cellForItem(index));
        const WJWebImageView *cover = cell ? cell->imageView() : nullptr;
        if (cover && !cover->image().isNull() && cover->image().cacheKey() != cover->defaultImage().cacheKey())
            ++shown;
    }
    return shown;
}

bool scrollWhileCoversLoad(ScreensTestBed &bed)
{
    WJObjectCache::clearCache();
    WJFileDataCache::clearCache();
    auto *grid = WJView::viewFactory<MYRTitlesGridView>();
    if (!grid)
        return false;
    grid->resize(1024, 704);
    grid->setCategoryId(QStringLiteral("_FEATURED_|26701"));
    grid->setParent(bed.window.get());
    grid->show();
    bool answered = false;
    grid->loadWithCompletion([&answered](bool) { answered = true; });
    if (!BenchEventLoop::runUntil([&] { return answered; }))
        return false;

    QElapsedTimer clock;
    std::vector<std::pair<qint64, qint64>> gaps; // (end of gap, length), ns
    qint64 last = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.emplace_back(now, now - last);
        last = now;
    });
    qint64 mergedAt = -1;
    QObject::connect(grid->titles(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int) {
        if (first >= 50 && mergedAt < 0)
            mergedAt = clock.nsecsElapsed();
    });

    MYRCollectionView *view = grid->collectionView();
    bool atEnd = false;
    QTimer scroller;
    scroller.setTimerType(Qt::PreciseTimer);
    scroller.setInterval(kStepMs);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        const int end = view->contentSize().height() - view->visibleSize().height();
        const int next = std::min(end, view->contentOffset().y() + kStepPoints);
        view->setContentOffset(QPoint(0, next));
        // The end once the last page is in and the placeholder gone.
        atEnd = next >= end && grid->titles()->count() == 60 && !grid->titles()->endsWithPlaceholder();
    });
    // Events are timed from the start of the scroll on.
    static_cast<TimingApplication *>(QCoreApplication::instance())->slowest.clear();
    clock.start();
    probe.start();
    scroller.start();
    const bool done = BenchEventLoop::runUntil([&] { return atEnd; }, 60000);
    scroller.stop();
    const double scrolled = clock.nsecsElapsed() / 1e6;
    // The covers at the bottom come in.
    BenchEventLoop::runUntil([&] { return coversShown(grid) == int(view->indexesForVisibleItems().size()); }, 10000);
    probe.stop();
    if (!done || mergedAt < 0)
        return false;

    qint64 longest = 0;
    qint64 aroundMerge = 0;
    int over16 = 0;
    for (const auto &[end, length] : gaps) {
        if (length > 16'000'000)
            ++over16;
        longest = std::max(longest, length);
        if (end >= mergedAt - 5'000'000 && end - length <= mergedAt + 100'000'000)
            aroundMerge = std::max(aroundMerge, length);
    }
    std::printf("  probe gaps over 16 ms: %d of %d\n", over16, int(gaps.size()));
    std::printf("grid of 50 titles a page (60 in all), cold covers over HTTPS, scrolled %d points every %d ms: "
                "top to bottom in %.0f ms; longest GUI-thread stall %.2f ms over the whole scroll, %.2f ms "
                "around the second page's merge and reload (target 16 ms); %d of %d covers on screen at the end\n",
                kStepPoints, kStepMs, scrolled, longest / 1e6, aroundMerge / 1e6, coversShown(grid),
                int(view->indexesForVisibleItems().size()));
    // What a repaint of the grid with its covers costs once nothing loads.
    QElapsedTimer paint;
    std::vector<double> paints;
    for (int i = 0; i < 20; ++i) {
        paint.start();
        bed.window->repaint();
        paints.push_back(paint.nsecsElapsed() / 1e6);
    }
    std::sort(paints.begin(), paints.end());
    std::printf("  a repaint of the window with the grid at rest: median %.2f ms (max %.2f)\n", paints[10],
                paints.back());
    delete grid;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication application(argc, argv);
    ScreensTestBed bed;
    if (!bed.setUp()) {
        std::fprintf(stderr, "the stand-in service did not come up\n");
        return 1;
    }
    const bool ok = scrollWhileCoversLoad(bed);
    // By the GUI thread's own processor time, which the other work on a shared machine does not stretch.
    std::sort(application.slowest.begin(), application.slowest.end(),
              [](const auto &a, const auto &b) { return a.cpuNs > b.cpuNs; });
    for (size_t i = 0; i < std::min<size_t>(8, application.slowest.size()); ++i)
        std::printf("  slow event: %.2f ms processor (%.2f ms wall) %s\n", application.slowest[i].cpuNs / 1e6,
                    application.slowest[i].ns / 1e6, qPrintable(application.slowest[i].what));
    bed.tearDown();
    if (!ok)
        std::fprintf(stderr, "the measurement did not finish\n");
    return ok ? 0 : 1;
}
