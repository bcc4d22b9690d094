/*
 * Registers the node and title-list reads. Most handlers take an id from the path through capture
 * and turn it into node ids with the catalogue data. They expand those ids into records with
 * nodes, page the result with catalogue::page, and write it with send. The carousel is sent whole,
 * without paging fields.
 */
#include "devservice/Router.h"
#include "devservice/routes/CatalogueData.h"
#include "devservice/routes/CataloguePages.h"
#include "devservice/routes/CatalogueRoutes.h"

#include <httplib.h>

namespace orvio::devservice {

namespace {

// Key under which every title list is answered.
const QString kTitles = QStringLiteral("titles");

QString capture(const RouteRequest &request, size_t index)
{
    return QString::fromStdString(request.captures.at(index));
}

} // namespace

// One node by id, and the title lists: carousel, category (paged or whole),
// featured, most popular, recently added, series, related titles and the
// titles of a topic. Lists answer {"titles", "currentPage", "totalCount"}.
void registerCatalogueTitleRoutes(Router &router, const std::shared_ptr<const CatalogueData> &data)
{
    router.add("GET", "/api/node/([^/]+)", [data](const RouteRequest &request, httplib::Response &response) {
        // If the data yields an empty object for this id, send turns it into a 404 "not found".
        catalogue::send(response, data->node(capture(request, 1)));
    });
    router.add("GET", "/api/videos/carousel", [data](const RouteRequest &, httplib::Response &response) {
        // The carousel is not paged; its reply holds only "titles", with no currentPage or
        // totalCount.
        catalogue::send(response, QJsonObject{{kTitles, data->nodes(data->row(QStringLiteral("carousel")))}});
    });
    router.add(
        "GET", "/api/videos/term/([^/]+)", [data](const RouteRequest &request, httplib::Response &response) {
            catalogue::send(response, catalogue::page(request.http, kTitles,
                                                      data->nodes(data->category(capture(request, 1)))));
        });
    // The three row lists share one handler shape. Each handler keeps its own copy of its row
    // name, because the loop's pairs are gone once registration ends.
    for (const auto &[path, row] :
         {std::pair{"/api/videos/featured", "featured"}, std::pair{"/api/videos/most_popular", "mostPopular"},
          std::pair{"/api/videos/recently_added", "recentlyAdded"}}) {
        const QString name = QString::fromLatin1(row);
        router.add("GET", path, [data, name](const RouteRequest &request, httplib::Response &response) {
            catalogue::send(response, catalogue::page(request.http, kTitles, data->nodes(data->row(name))));
        });
    }
    // Series, related and topic lists follow the same form as category: the id from capture 1, its
    // node ids from the data, then paging.
    router.add("GET", "/api/videos/series/([^/]+)",
               [data](const RouteRequest &request, httplib::Response &response) {
                   catalogue::send(response,
                                   catalogue::page(request.http, kTitles,
                                                   data->nodes(data->seriesEpisodes(capture(request, 1)))));
               });
    router.add("GET", "/api/videos/related/([^/]+)",
               [data](const RouteRequest &request, httplib::Response &response) {
                   catalogue::send(response,
                                   catalogue::page(request.http, kTitles,
                                                   data->nodes(data->related(capture(request, 1)))));
               });
    router.add(
        "GET", "/api/nodes/topic/([^/]+)", [data](const RouteRequest &request, httplib::Response &response) {
            catalogue::send(response, catalogue::page(request.http, kTitles,
                                                      data->nodes(data->topicNodes(capture(request, 1)))));
        });
}

} // namespace orvio::devservice
