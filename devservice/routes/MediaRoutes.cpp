#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/LoopedStream.h"
#include "devservice/routes/RouteHelpers.h"
#include "devservice/routes/Routes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <httplib.h>

namespace orvio::devservice {

namespace {

// The short HLS test stream made with ffmpeg at build time (devservice/media/);
// the other streams are its sibling folders.
QString testStreamFolder()
{
    const QByteArray fromEnvironment = qgetenv("ORVIO_DEVSERVICE_MEDIA_DIR");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
#ifdef ORVIO_DEVSERVICE_MEDIA_DIR
    return QStringLiteral(ORVIO_DEVSERVICE_MEDIA_DIR);
#else
    return QString();
#endif
}

const char *contentType(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".m3u8")))
        return "application/vnd.apple.mpegurl";
    if (fileName.endsWith(QLatin1String(".ts")))
        return "video/mp2t";
    return "application/octet-stream";
}

QString streamFolder(const QString &stream)
{
    const QString testFolder = testStreamFolder();
    if (stream == QLatin1String("hls"))
        return testFolder;
    return QFileInfo(testFolder).dir().filePath(stream);
}

} // namespace

// The HLS streams: GET "/media/<stream>/<file>" answers a playlist and its
// segments, for the streams "hls" (36 s), "demo" (180 s) and "broken" (its
// segments are missing). Only plain file names of a stream's folder are served.
//
// A feature of the demo plays as long as its runtime says: GET
// "/media/demo/<seconds>s/stream.m3u8" lists the demo's segments again and
// again up to that length, and "/media/demo/<seconds>s/loop<n>/<segment>"
// answers a segment of the n-th pass with its timestamps moved 180 s a pass
// later, so the player sees one stream without a break (its position and
// seeks go to the whole length).
void registerMediaRoutes(Router &router, const ServiceContext &)
{
    const auto demoSegments = [] {
        QFile playlist(QDir(streamFolder(QStringLiteral("demo"))).filePath(QStringLiteral("stream.m3u8")));
        return playlist.open(QIODevice::ReadOnly) ? looped::readPlaylist(playlist.readAll()) : QList<looped::Segment>();
    };
    router.add("GET", "/media/demo/(\\d{1,5})s/stream\\.m3u8",
               [demoSegments](const RouteRequest &request, httplib::Response &response) {
                   const QList<looped::Segment> base = demoSegments();
                   const int seconds = route::capture(request, 1).toInt();
                   if (base.isEmpty() || seconds <= 0) {
                       route::sendJson(response, QJsonObject{{"error", "not found"}}, 404);
                       return;
                   }
                   response.set_content(looped::loopedPlaylist(base, seconds).toStdString(),
                                        contentType(QStringLiteral("stream.m3u8")));
               });
    router.add("GET", "/media/demo/\\d{1,5}s/loop(\\d{1,4})/([A-Za-z0-9_-]+\\.ts)",
               [demoSegments](const RouteRequest &request, httplib::Response &response) {
                   double passSeconds = 0;
                   for (const looped::Segment &segment : demoSegments())
                       passSeconds += segment.seconds;
                   const QString name = route::capture(request, 2);
                   QFile file(QDir(streamFolder(QStringLiteral("demo"))).filePath(name));
                   if (passSeconds <= 0 || !file.open(QIODevice::ReadOnly)) {
                       route::sendJson(response, QJsonObject{{"error", "not found"}}, 404);
                       return;
                   }
                   const int pass = route::capture(request, 1).toInt();
                   response.set_content(looped::shiftTimestamps(file.readAll(), pass * passSeconds).toStdString(),
                                        contentType(name));
               });
    router.add("GET", "/media/(hls|demo|broken)/([A-Za-z0-9_-]+\\.(m3u8|ts))",
               [](const RouteRequest &request, httplib::Response &response) {
                   const QString name = route::capture(request, 2);
                   QFile file(QDir(streamFolder(route::capture(request, 1))).filePath(name));
                   if (!file.open(QIODevice::ReadOnly)) {
                       route::sendJson(response, QJsonObject{{"error", "not found"}}, 404);
                       return;
                   }
                   response.set_content(file.readAll().toStdString(), contentType(name));
               });
}

} // namespace orvio::devservice
