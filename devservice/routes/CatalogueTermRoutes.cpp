/*
 * Registers the term reads on the router, each handler answering from the shared catalogue data
 * through the paging and reply helpers.
 */
#include "devservice/Router.h"
#include "devservice/routes/CatalogueData.h"
#include "devservice/routes/CataloguePages.h"
#include "devservice/routes/CatalogueRoutes.h"

#include <httplib.h>

namespace orvio::devservice {

// Pillars ("vocabulary/1"), the sub-categories of a pillar
// ("vocabulary/<vid>/<tid>", paged) and the topics of a category.
void registerCatalogueTermRoutes(Router &router, const std::shared_ptr<const CatalogueData> &data)
{
    // The two-segment vocabulary pattern below cannot match this path, so the two routes never
    // compete for it.
    router.add("GET", "/api/vocabulary/1", [data](const RouteRequest &request, httplib::Response &response) {
        catalogue::send(response, catalogue::page(request.http, QStringLiteral("terms"), data->pillars()));
    });
    router.add("GET", "/api/vocabulary/([^/]+)/([^/]+)",
               [data](const RouteRequest &request, httplib::Response &response) {
                   // Only the second capture, the term id, is used; the vocabulary id in the first
                   // capture is ignored.
                   const QString tid = QString::fromStdString(request.captures.at(2));
                   catalogue::send(response, catalogue::page(request.http, QStringLiteral("terms"),
                                                             data->subcategories(tid)));
               });
    router.add("GET", "/api/topics/term/([^/]+)",
               [data](const RouteRequest &request, httplib::Response &response) {
                   const QString tid = QString::fromStdString(request.captures.at(1));
                   // Topics are not paged. Because the wrapping object is never empty, send
                   // answers 200 even when the topic list is an empty array.
                   catalogue::send(response, QJsonObject{{QStringLiteral("topics"), data->topics(tid)}});
               });
}

} // namespace orvio::devservice
