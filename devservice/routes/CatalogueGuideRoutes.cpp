#include "devservice/Router.h"
#include "devservice/routes/CatalogueData.h"
#include "devservice/routes/CataloguePages.h"
#include "devservice/routes/CatalogueRoutes.h"

#include <httplib.h>

namespace orvio::devservice {

// The guides of a guide category and the days of a guide (single guides and
// days are nodes, served by "node/<nid>").
void registerCatalogueGuideRoutes(Router &router, const std::shared_ptr<const CatalogueData> &data)
{
    router.add(
        "GET", "/api/guides/term/([^/]+)", [data](const RouteRequest &request, httplib::Response &response) {
            const QString tid = QString::fromStdString(request.captures.at(1));
            catalogue::send(response, QJsonObject{{QStringLiteral("guides"), data->guidesOfCategory(tid)}});
        });
    router.add(
        "GET", "/api/guide/([^/]+)/guidedays",
        [data](const RouteRequest &request, httplib::Response &response) {
            const QString nid = QString::fromStdString(request.captures.at(1));
            catalogue::send(response, QJsonObject{{QStringLiteral("guide_days"), data->guideDays(nid)}});
        });
}

} // namespace orvio::devservice
