// A grid of 30 covers (WJWebImageView in a real widget, offscreen) against the
// stand-in service over HTTPS: cold (downloaded), then from the byte caches in
// memory, from the disk cache, and from the decoded-image cache. For each: the
// longest stall of the GUI thread (the largest gap between two turns of a
// 1 ms timer, the load calls themselves included), the time until every cover
// is shown, the new connections (TCP + TLS handshakes) the 30 covers cost and
// the requests the stand-in received. A last case fills the 30 cells with 10
// covers, each shown three times (a row, another row, the carousel), cold:
// the views share each download in flight, so 10 requests, not 30.
// One run's figures; compare the rows side by side, the machine is shared.

#include "tests/support/DevService.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJHTTPClient.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJImageDownload.h"
#include "toolkit/views/WJWebImageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kCovers = 30;
constexpr int kColumns = 6;
constexpr double kCachingTime = 2592000; // the covers' 30 days

struct Figures
{
    double longestStallMs = 0;
    double allShownMs = 0;
    qint64 newConnections = 0;
    qsizetype requests = 0;
    int failures = 0;
};

// Loads every cover into its cell and runs the event loop until all are shown,
// watching the GUI thread with a 1 ms timer.
Figures loadAll(const std::vector<WJWebImageView *> &cells, const QStringList &addresses)
{
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        figures.longestStallMs = std::max(figures.longestStallMs, (now - lastTick) / 1e6);
        lastTick = now;
    });
    probe.start();

    const qint64 connectionsBefore = WJHTTPClient::shared().newConnectionCount();
    int shown = 0;
    QElapsedTimer loading;
    QTimer::singleShot(0, [&] {
        lastTick = clock.nsecsElapsed();
        loading.start();
        for (int i = 0; i < kCovers; ++i)
            cells[i]->loadFromURL(addresses[i], true, kCachingTime, [&](const WJError &error) {
                ++shown;
                if (!error.isNull())
                    ++figures.failures;
            });
    });
    while (shown < kCovers)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.allShownMs = loading.nsecsElapsed() / 1e6;
    // A few more turns, so a stall right after the last cover is seen too.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    figures.newConnections = WJHTTPClient::shared().newConnectionCount() - connectionsBefore;
    return figures;
}

void print(const char *name, const Figures &figures)
{
    std::printf("%-26s %10.1f %12.1f %16lld %9lld %9d\n", name, figures.longestStallMs, figures.allShownMs,
                static_cast<long long>(figures.newConnections), static_cast<long long>(figures.requests),
                figures.failures);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DevService service;
    if (!service.start())
        return 1;
    QTemporaryDir caches;
    WJFileDataCache::setCachesDirectory(caches.path());

    QWidget grid;
    auto *layout = new QGridLayout(&grid);
    std::vector<WJWebImageView *> cells;
    for (int i = 0; i < kCovers; ++i) {
        auto *cell = new WJWebImageView(&grid);
        cell->setFixedSize(120, 170);
        layout->addWidget(cell, i / kColumns, i % kColumns);
        cells.push_back(cell);
    }
    grid.show();
    QCoreApplication::processEvents();

    // Covers larger than their cells, as the service's artwork is.
    QStringList addresses;
    for (int i = 0; i < kCovers; ++i)
        addresses << service.url(QStringLiteral("/test-images/cover%1.png?w=480&h=680").arg(i))
                         .toString(QUrl::FullyEncoded);

    const auto clearCells = [&] {
        for (WJWebImageView *cell : cells)
            cell->removeImage();
    };

    // As in the app, the endpoint list is fetched before any cover: the first
    // TLS handshake of the process parses the CA bundle (once; curl keeps the
    // parsed store for later handshakes), so it is not part of the covers' figures.
    bool endpointsLoaded = false;
    WJHTTPRequest endpoints;
    endpoints.url = service.endpointsUrl();
    QElapsedTimer firstCall;
    firstCall.start();
    WJHTTPClient::shared().start(endpoints, [&](const WJHTTPResponse &) { endpointsLoaded = true; });
    while (!endpointsLoaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("first request of the process (endpoint list, CA bundle parsed): %.1f ms\n",
                firstCall.nsecsElapsed() / 1e6);

    std::printf("30 covers, %dx%d cells, at most %ld connections per host\n", 120, 170,
                WJHTTPClient::kMaxConnectionsPerHost);
    std::printf("%-26s %10s %12s %16s %9s %9s\n", "case", "stall ms", "all shown ms", "new connections",
                "requests", "failures");
    // The requests the stand-in received during a case, counted outside its timing.
    const auto run = [&](const char *name, const QStringList &wanted) {
        const qsizetype before = service.requests().size();
        Figures figures = loadAll(cells, wanted);
        WJImageDownload::pool().waitForDone();
        figures.requests = service.requests().size() - before;
        print(name, figures);
    };

    WJObjectCache::clearCache();
    WJFileDataCache::clearCache();
    WJImageDownload::clearImageCache();
    run("cold (download)", addresses);
    QThreadPool::globalInstance()->waitForDone();

    clearCells();
    WJImageDownload::clearImageCache();
    run("memory byte cache", addresses);

    clearCells();
    WJImageDownload::clearImageCache();
    WJObjectCache::clearCache();
    run("disk cache", addresses);

    clearCells();
    run("decoded-image cache", addresses);

    QStringList shared;
    for (int i = 0; i < kCovers; ++i)
        shared << service.url(QStringLiteral("/test-images/shared%1.png?w=480&h=680").arg(i % 10))
                      .toString(QUrl::FullyEncoded);
    clearCells();
    WJObjectCache::clearCache();
    WJFileDataCache::clearCache();
    WJImageDownload::clearImageCache();
    run("cold, 10 covers x 3", shared);

    WJImageDownload::pool().waitForDone();
    service.stop();
    return 0;
}
