// The GUI thread while title pages arrive from the stand-in over HTTPS: the
// longest stall of the GUI thread (the largest gap between two turns of a
// 1 ms timer) from the request to the built list, for a page of 30 and one of
// 300 titles, in the reply shape of the title lists. Two roads, alternating
// round by round:
//  - "decoded on the GUI thread": the HTTP client's answer read and parsed in
//    its completion on the GUI thread, then the list built, as the loader did
//    before replies had a decoding thread of their own;
//  - "call road": the loader (WJURLLoader) with the list calls' list
//    reading: the reply is read on its decoding thread with its list built
//    there (WJListReply); the completion takes the built list, as the list
//    calls do (MYRListReading::builtList).
// Medians of the rounds; one run's figures (the machine is shared: compare
// the two roads side by side, not with another run).
// Usage: bench_reply_decoding [rounds]

#include "BenchFigures.h"
#include "service/MYRListReading.h"
#include "service/model/MYRNode.h"
#include "tests/support/DevService.h"
#include "toolkit/WJHTTPClient.h"
#include "toolkit/WJReplyDecoder.h"
#include "toolkit/WJReplyReading.h"
#include "toolkit/WJURLLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString kTitles = QStringLiteral("titles");

// A page of `count` titles from the demo catalogue (repeated as needed).
QByteArray page(const QJsonArray &catalogue, int count)
{
    QJsonArray titles;
    for (int i = 0; i < count; ++i)
        titles.append(catalogue.at(i % catalogue.size()));
    return QJsonDocument(QJsonObject{{kTitles, titles},
                                     {QStringLiteral("currentPage"), 0},
                                     {QStringLiteral("totalCount"), count}})
        .toJson(QJsonDocument::Compact);
}

struct Round
{
    double longestStallMs = 0;
    double builtMs = 0;
    qsizetype titles = 0;
};

// Starts one request with `start` (which calls `built` with the built list on
// the GUI thread) and runs the event loop until the list is built, watching
// the GUI thread with a 1 ms timer.
Round measure(const std::function<void(std::function<void(const WJResult &)>)> &start)
{
    Round round;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = clock.nsecsElapsed();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        round.longestStallMs = std::max(round.longestStallMs, (now - lastTick) / 1e6);
        lastTick = now;
    });
    probe.start();
    bool done = false;
    QTimer::singleShot(0, [&] {
        lastTick = clock.nsecsElapsed();
        start([&](const WJResult &list) {
            round.titles = list.objects().size();
            round.builtMs = clock.nsecsElapsed() / 1e6;
            done = true;
        });
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A few more turns, so a stall right after the list is seen too.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 20)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return round;
}


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = app.arguments().value(1, QStringLiteral("15")).toInt();
    DevService service;
    if (!service.start())
        return 1;

    QFile file(QStringLiteral(ORVIO_SOURCE_DIR "/devservice/catalogue/titles.json"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QJsonArray catalogue = QJsonDocument::fromJson(file.readAll()).array();

    // The GUI-thread road: parse and build in the HTTP client's completion.
    const auto onGuiThread = [](const QUrl &url) {
        return [url](std::function<void(const WJResult &)> built) {
            WJHTTPRequest request;
            request.url = url;
            WJHTTPClient::shared().start(request, [built](const WJHTTPResponse &response) {
                const QString text = QString::fromUtf8(response.body);
                Q_UNUSED(text);
                const auto reply = WJReplyReading::successfulResult(response.statusCode, response.body, nullptr);
                built(MYRListReading::builtList(reply ? reply->dictionary() : QJsonObject(), kTitles,
                                                MYRNode::staticClass()));
            });
        };
    };
    // The call road: the loader reads the reply and builds the list on its
    // decoding thread; the completion takes the list.
    const auto callRoad = [](const QUrl &url) {
        return [url](std::function<void(const WJResult &)> built) {
            WJURLLoader::sharedInstance()->startAsynchronousUsingTokenUsingBlocks(
                false, true, url.toString(), nullptr, WJFileData(), QString(), QString(), QString(), true, 0, {},
                [built](const WJResult &result, int, const QString &, const WJError &) {
                    built(MYRListReading::builtList(result, kTitles, MYRNode::staticClass()));
                },
                WJListReading{kTitles, &MYRNode::staticClass()});
        };
    };

    std::printf("%-12s %-26s %14s %14s %8s\n", "page", "road", "stall ms", "built ms", "titles");
    for (const int count : {30, 300}) {
        const QString path = QStringLiteral("/bench/page%1").arg(count);
        if (!service.overrideRoute(path, 200, page(catalogue, count)))
            return 1;
        const QUrl url = service.url(path);
        // Warm-up: the connection, the class tables.
        measure(onGuiThread(url));
        measure(callRoad(url));
        QList<double> guiStalls, guiBuilt, roadStalls, roadBuilt;
        qsizetype guiTitles = 0, roadTitles = 0;
        for (int i = 0; i < rounds; ++i) {
            const Round gui = measure(onGuiThread(url));
            const Round road = measure(callRoad(url));
            guiStalls << gui.longestStallMs;
            guiBuilt << gui.builtMs;
            roadStalls << road.longestStallMs;
            roadBuilt << road.builtMs;
            guiTitles = gui.titles;
            roadTitles = road.titles;
        }
        const QByteArray name = QStringLiteral("%1 titles").arg(count).toUtf8();
        std::printf("%-12s %-26s %14.2f %14.2f %8lld\n", name.constData(), "decoded on the GUI thread",
                    BenchFigures::median(guiStalls), BenchFigures::median(guiBuilt), qlonglong(guiTitles));
        std::printf("%-12s %-26s %14.2f %14.2f %8lld\n", name.constData(), "call road", BenchFigures::median(roadStalls),
                    BenchFigures::median(roadBuilt), qlonglong(roadTitles));
    }
    WJReplyDecoder::pool().waitForDone();
    service.stop();
    return 0;
}
