#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/RouteHelpers.h"
#include "devservice/routes/Routes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <httplib.h>

namespace orvio::devservice {

namespace {

// The HLS test stream made with ffmpeg at build time (devservice/media/).
QString mediaFolder()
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

} // namespace

// The HLS stream: GET "/media/hls/<file>" answers the playlist and its
// segments. Only plain file names of the stream's folder are served.
void registerMediaRoutes(Router &router, const ServiceContext &)
{
    router.add("GET", "/media/hls/([A-Za-z0-9_-]+\\.(m3u8|ts))",
               [](const RouteRequest &request, httplib::Response &response) {
                   const QString name = route::capture(request, 1);
                   QFile file(QDir(mediaFolder()).filePath(name));
                   if (!file.open(QIODevice::ReadOnly)) {
                       route::sendJson(response, QJsonObject{{"error", "not found"}}, 404);
                       return;
                   }
                   response.set_content(file.readAll().toStdString(), contentType(name));
               });
}

} // namespace orvio::devservice
