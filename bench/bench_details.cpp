// The title details screen against the stand-in service over HTTPS, offscreen,
// for a signed-in viewer:
//
// 1. With warm caches (the title's reply and cover in the memory cache), the
//    time from a tap on a cover in a row to the details screen painted with
//    its Details panel, watch button and description (median of several runs).
// 2. With cold image caches, the longest stall of the GUI thread (the largest
//    gap between two turns of a 1 ms timer) while a series' details screen
//    slides in as the controller slides it, its episodes load, and then its
//    Similar tab loads its covers.
#include "BenchEventLoop.h"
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

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 15;

// Times every event the GUI thread delivers from the event loop, to name the
// longest one while measuring stalls.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool recording = false;
    qint64 longest = 0;
    QString longestWhat;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!recording || m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        // What the event and its receiver are, read before delivering it: the
        // delivery may delete the receiver (a deleteLater, a closed popup) and
        // the event with it.
        const int type = event->type();
        const char *className = receiver->metaObject()->className();
        const QString objectName = receiver->objectName();
        QElapsedTimer clock;
        clock.start();
        const bool result = QApplication::notify(receiver, event);
        const qint64 spent = clock.nsecsElapsed();
        --m_depth;
        if (spent > longest) {
            longest = spent;
            longestWhat = QStringLiteral("%1 to %2 \"%3\"").arg(type).arg(QString::fromLatin1(className), objectName);
        }
        return result;
    }

private:
    int m_depth = 0;
};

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

    qint64 longest = 0;
    qint64 last = 0;
    int turns = 0;
    QElapsedTimer clock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        ++turns;
    });
    auto *app = static_cast<TimingApplication *>(QCoreApplication::instance());
    app->longest = 0;
    app->recording = true;
    clock.start();
    probe.start();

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
    probe.stop();
    app->recording = false;
    WJAnimationTiming::setDurationScale(0);
    if (!similar)
        return false;
    std::printf("series details sliding in, cold image caches: episodes and cover shown after %.1f ms, similar "
                "covers after %.1f ms; longest GUI-thread stall %.2f ms over %d probe turns (1 ms timer)\n",
                episodesAt, total, longest / 1e6, turns);
    std::printf("longest single event meanwhile: %.2f ms (event type %s)\n", app->longest / 1e6,
                qPrintable(app->longestWhat));
    delete details;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication application(argc, argv);
    DetailsTestBed bed;
    if (!bed.setUp() || !bed.signIn()) {
        std::fprintf(stderr, "the stand-in service did not come up\n");
        return 1;
    }
    bed.window->resize(1024, 768);
    const bool ok = tapToDetailsPainted(bed) && longestStallWhileSeriesSlidesIn(bed);
    bed.tearDown();
    if (!ok)
        std::fprintf(stderr, "a measurement did not finish\n");
    return ok ? 0 : 1;
}
