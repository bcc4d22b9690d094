// A titles grid against the stand-in service over HTTPS, on a real X display
// (run it with bench/run-on-display.sh bench_grid): the titles of pillar 26701
// (the demo catalogue's 56, in pages of 50) and the same with a catalogue ten
// times as large (560 titles, 12 pages, each title its own cover), scrolled
// at a steady pace (12 points every 16 ms, a frame) from top to bottom and
// back while the covers load with cold image caches.
//
// Printed for each (BenchStalls.h): every GUI event's wall and processor time
// (the longest, how many passed 16 ms), the frames (each paint of the window
// and the busy stretch that led to it: how many passed 16 ms of wall time,
// the longest, the median) and the slowest events; then a paint of the
// window with the grid at rest. Goal: no event over 16 ms of processor time,
// at most 1 frame in 200 over 16 ms of wall time.
#include "BenchEventLoop.h"
#include "BenchStalls.h"
#include "ScreensTestBed.h"

#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJActivityIndicatorView.h" // before the image view, which needs it whole
#include "toolkit/views/WJImageDownload.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJWebImageView.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStepPoints = 12;
constexpr int kStepMs = 16;
constexpr const char *kCategory = "26701";
constexpr int kPageSize = 50;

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

void clearImageCaches()
{
    WJObjectCache::clearCache();
    WJFileDataCache::clearCache();
    WJImageDownload::clearImageCache();
}

// The category's titles `copies` times over, each copy with titles of their
// own (node ids and covers), served page after page in the order the grid
// asks for them.
bool serveCopies(ScreensTestBed &bed, int copies, int *total)
{
    const std::optional<QByteArray> whole =
        bed.service.sendRequest("GET", QStringLiteral("/api/videos/term/%1").arg(QLatin1String(kCategory)), {}, {});
    if (!whole)
        return false;
    const QJsonArray titles = QJsonDocument::fromJson(*whole).object().value(QStringLiteral("titles")).toArray();
    QJsonArray all;
    for (int copy = 0; copy < copies; ++copy) {
        for (const QJsonValue &value : titles) {
            QJsonObject title = value.toObject();
            const QString nid = title.value(QStringLiteral("nid")).toString();
            const QString newNid = QString::number(nid.toInt() + copy * 10000);
            title.insert(QStringLiteral("nid"), newNid);
            QJsonObject covers = title.value(QStringLiteral("coverart_image")).toObject();
            for (auto it = covers.begin(); it != covers.end(); ++it)
                it.value() = it.value().toString().replace(QStringLiteral("/cover/%1/").arg(nid),
                                                           QStringLiteral("/cover/%1/").arg(newNid));
            title.insert(QStringLiteral("coverart_image"), covers);
            all.append(title);
        }
    }
    *total = int(all.size());
    for (int page = 0; page * kPageSize < all.size(); ++page) {
        QJsonArray titlesOfPage;
        for (qsizetype i = page * kPageSize; i < std::min<qsizetype>(all.size(), (page + 1) * kPageSize); ++i)
            titlesOfPage.append(all.at(i));
        QJsonObject answer;
        answer.insert(QStringLiteral("titles"), titlesOfPage);
        answer.insert(QStringLiteral("currentPage"), page);
        answer.insert(QStringLiteral("totalCount"), int(all.size()));
        if (!bed.serve(QStringLiteral("/api/videos/term/%1").arg(QLatin1String(kCategory)),
                       QJsonDocument(answer).toJson(QJsonDocument::Compact), 1))
            return false;
    }
    return true;
}

// Scrolls the grid from top to bottom and back, `passes` times, one step a
// frame, while its covers load; prints the figures.
bool scrollWhileCoversLoad(ScreensTestBed &bed, const char *what, int copies, int passes)
{
    clearImageCaches();
    int total = 56;
    if (copies > 1 && !serveCopies(bed, copies, &total))
        return false;
    auto *grid = WJView::viewFactory<MYRTitlesGridView>();
    if (!grid)
        return false;
    grid->resize(1024, 704);
    grid->setCategoryId(QString::fromLatin1(kCategory));
    grid->setParent(bed.window.get());
    grid->show();
    bool answered = false;
    grid->loadWithCompletion([&answered](bool) { answered = true; });
    if (!BenchEventLoop::runUntil([&] { return answered; }))
        return false;

    MYRCollectionView *view = grid->collectionView();
    int direction = 1;
    int pass = 0;
    QTimer scroller;
    scroller.setObjectName(QStringLiteral("scroll step"));
    scroller.setTimerType(Qt::PreciseTimer);
    scroller.setInterval(kStepMs);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        const int end = view->contentSize().height() - view->visibleSize().height();
        const int next = std::clamp(view->contentOffset().y() + direction * kStepPoints, 0, end);
        view->setContentOffset(QPoint(0, next));
        // Down to the end once every page is in and the placeholder gone, then back up.
        const bool complete = grid->titles()->count() == total && !grid->titles()->endsWithPlaceholder();
        if (direction > 0 && next >= end && complete)
            direction = -1;
        else if (direction < 0 && next <= 0) {
            direction = 1;
            ++pass;
        }
    });
    BenchStalls::application()->startRecording();
    scroller.start();
    const bool done = BenchEventLoop::runUntil([&] { return pass >= passes; }, 180000);
    scroller.stop();
    // The covers at the top come in.
    BenchEventLoop::runUntil([&] { return coversShown(grid) == int(view->indexesForVisibleItems().size()); }, 10000);
    BenchStalls::application()->stopRecording();
    if (!done) {
        delete grid;
        return false;
    }
    const QByteArray title = QStringLiteral("%1: %2 titles in pages of 50, cold covers, scrolled %3 points every %4 ms "
                                            "top to bottom and back, %5 times")
                                 .arg(QLatin1String(what))
                                 .arg(total)
                                 .arg(kStepPoints)
                                 .arg(kStepMs)
                                 .arg(passes)
                                 .toUtf8();
    BenchStalls::report(title.constData());

    // A paint of the window with the grid at rest, covers shown (painted and flushed).
    std::vector<double> paints;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer paint;
        paint.start();
        bed.window->repaint();
        paints.push_back(paint.nsecsElapsed() / 1e6);
    }
    std::sort(paints.begin(), paints.end());
    std::printf("  a paint of the window with the grid at rest: median %.2f ms (max %.2f)\n", paints[10],
                paints.back());
    delete grid;
    bed.service.resetOverrides();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!BenchStalls::useDisplay("bench_grid"))
        return 2;
    BenchStalls::Application application(argc, argv);
    ScreensTestBed bed;
    if (!bed.setUp()) {
        std::fprintf(stderr, "the stand-in service did not come up\n");
        return 1;
    }
    BenchEventLoop::runUntil([&] { return bed.window->windowHandle() && bed.window->windowHandle()->isExposed(); });
    // "1x" or "10x" as the argument runs that case alone.
    const QStringList only = QCoreApplication::arguments().mid(1);
    const auto wanted = [&](const QString &name) { return only.isEmpty() || only.contains(name); };
    const bool ok = (!wanted(QStringLiteral("1x")) || scrollWhileCoversLoad(bed, "grid 1x", 1, 3))
                    && (!wanted(QStringLiteral("10x")) || scrollWhileCoversLoad(bed, "grid 10x", 10, 1));
    bed.tearDown();
    if (!ok)
        std::fprintf(stderr, "the measurement did not finish\n");
    return ok ? 0 : 1;
}
