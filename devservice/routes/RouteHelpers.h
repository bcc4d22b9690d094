#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace httplib {
struct Response;
}

namespace orvio::devservice {

struct RouteRequest;

// Small helpers of the stand-in's route handlers.
namespace route {

// The first form field `name` (decoded), or a null QString.
QString formValue(const RouteRequest &request, const char *name);
// The `idToken` of the Cookie header, else of the form field "idToken"; null when neither.
QString sessionToken(const RouteRequest &request);
// The captured group `index` of the path pattern, as text.
QString capture(const RouteRequest &request, size_t index);
// Answers `status` with a compact JSON body.
void sendJson(httplib::Response &response, const QJsonObject &body, int status = 200);
void sendJson(httplib::Response &response, const QJsonArray &body, int status = 200);

} // namespace route
} // namespace orvio::devservice
