#pragma once

// Stand-in overrides the size caps of the call road are tested with: an
// answer far larger than anything it would send (streamed by the stand-in,
// never held whole by the test), and an answer of arbitrary bytes.

#include "tests/support/DevService.h"
#include "toolkit/WJHTTPClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace OversizedAnswer {

// Posts `routeOverride` (the stand-in's JSON form, "method" and "status"
// filled in) to its control route and waits for the answer.
inline bool post(const DevService &service, QJsonObject routeOverride)
{
    routeOverride.insert(QStringLiteral("method"), QStringLiteral("GET"));
    routeOverride.insert(QStringLiteral("status"), 200);
    WJHTTPRequest request;
    request.url = service.url(QStringLiteral("/__dev/override"));
    request.post = true;
    request.body = QJsonDocument(routeOverride).toJson(QJsonDocument::Compact);
    request.addHeader("Content-Type", "application/json");
    auto status = std::make_shared<int>(-1);
    WJHTTPClient::shared().start(request, [status](const WJHTTPResponse &response) { *status = response.statusCode; });
    return QTest::qWaitFor([status] { return *status >= 0; }, 10000) && *status == 200;
}

// Every GET of `path` answers 200 with `body` sent `repeat` times over; with
// `chunked` in chunks and no Content-Length, else announced by one.
inline bool serveRepeated(const DevService &service, const QString &path, const QByteArray &body, qint64 repeat,
                          bool chunked, const QString &contentType = QStringLiteral("application/json"))
{
    return post(service, {{"path", path},
                          {"body", QString::fromLatin1(body)},
                          {"repeat", double(repeat)},
                          {"chunked", chunked},
                          {"contentType", contentType}});
}

// Every GET of `path` answers 200 with `bytes` (any bytes, an image's).
inline bool serveBytes(const DevService &service, const QString &path, const QByteArray &bytes,
                       const QString &contentType)
{
    return post(service, {{"path", path},
                          {"bodyBase64", QString::fromLatin1(bytes.toBase64())},
                          {"contentType", contentType}});
}

} // namespace OversizedAnswer
