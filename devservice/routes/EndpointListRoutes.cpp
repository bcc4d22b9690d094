#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/Routes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

namespace orvio::devservice {

// The endpoint list the client fetches at start-up: the API root (without a
// scheme) and the analytics root, both on this service.
void registerEndpointListRoutes(Router &router, const ServiceContext &context)
{
    const QString root = QString::fromStdString("//" + context.authority());
    const QJsonObject endpoints{
        {"coreapi", root + "/api"},
        {"analytics", root + "/analytics"},
    };
    const QJsonObject document{{"apps", QJsonObject{{"appleiphone", endpoints}}}};
    const std::string body = QJsonDocument(document).toJson(QJsonDocument::Compact).toStdString();

    router.add("GET", "/prod\\.json", [body](const RouteRequest &, httplib::Response &response) {
        response.set_content(body, "application/json");
    });
}

} // namespace orvio::devservice
