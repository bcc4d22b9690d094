/*
 * Registers the endpoints that tests use to drive the service, and recognises their paths. Each
 * handler works on the RequestLog or OverrideTable passed in and answers with compact JSON,
 * {"ok":true} on success. The lambdas capture both objects by reference, so the log and the table
 * must outlive the server that holds the routes.
 */
#include "devservice/ControlRoutes.h"

#include "devservice/OverrideTable.h"
#include "devservice/RequestLog.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

namespace orvio::devservice {

namespace {

constexpr char controlPrefix[] = "/__dev/";

void answerJson(httplib::Response &response, int status, const QJsonDocument &document)
{
    response.status = status;
    response.set_content(document.toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

void answerOk(httplib::Response &response)
{
    answerJson(response, 200, QJsonDocument(QJsonObject{{"ok", true}}));
}

} // namespace

bool isControlPath(const std::string &path)
{
    // rfind starting at position 0 can only match at the very start, so this is a prefix test:
    // "/__dev/log" matches, but "/x/__dev/log" does not.
    return path.rfind(controlPrefix, 0) == 0;
}

void registerControlRoutes(httplib::Server &server, RequestLog &log, OverrideTable &overrides)
{
    server.Get("/__dev/log", [&log](const httplib::Request &, httplib::Response &response) {
        answerJson(response, 200, QJsonDocument(log.toJson()));
    });
    server.Delete("/__dev/log", [&log](const httplib::Request &, httplib::Response &response) {
        log.clear();
        answerOk(response);
    });
    server.Delete("/__dev/override", [&overrides](const httplib::Request &, httplib::Response &response) {
        overrides.clear();
        answerOk(response);
    });
    // Clears the log and the overrides in one request, so a test starts from an empty state.
    server.Post("/__dev/reset", [&log, &overrides](const httplib::Request &, httplib::Response &response) {
        log.clear();
        overrides.clear();
        answerOk(response);
    });
    server.Post("/__dev/override", [&overrides](const httplib::Request &request,
                                                httplib::Response &response) {
        std::string error;
        std::optional<RouteOverride> routeOverride =
            RouteOverride::fromJson(QByteArray::fromStdString(request.body), error);
        // An invalid body gets a 400 carrying fromJson's reason, and the table is left as it was.
        if (!routeOverride) {
            answerJson(response, 400, QJsonDocument(QJsonObject{{"error", QString::fromStdString(error)}}));
            return;
        }
        // The new override is appended behind those already queued, so older matching overrides
        // are used first.
        overrides.add(std::move(*routeOverride));
        answerOk(response);
    });
}

} // namespace orvio::devservice
