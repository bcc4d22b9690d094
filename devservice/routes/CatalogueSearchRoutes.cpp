#include "devservice/Router.h"
#include "devservice/routes/CatalogueData.h"
#include "devservice/routes/CataloguePages.h"
#include "devservice/routes/CatalogueRoutes.h"

#include <httplib.h>

namespace orvio::devservice {

namespace {

const QString kTitles = QStringLiteral("titles");

// The filters of a classic-facet query: every parameter but the page ones,
// "all" (or nothing) standing for every value.
QList<std::pair<QString, QString>> filters(const httplib::Request &request)
{
    QList<std::pair<QString, QString>> list;
    for (const auto &[key, value] : request.params) {
        if (key.empty() || key == "p" || key == "pp" || value.empty() || value == "all")
            continue;
        list.append({QString::fromStdString(key), QString::fromStdString(value)});
    }
    return list;
}

} // namespace

// Search (the term is the rest of the path, "/" included), the searched-term
// report, the facet values of a facet, and a category's titles filtered by
// facet values ("videos/classic_facet/<category name or id>?key=value&...").
void registerCatalogueSearchRoutes(Router &router, const std::shared_ptr<const CatalogueData> &data)
{
    router.add(
        "GET", "/api/videos/search/(.+)", [data](const RouteRequest &request, httplib::Response &response) {
            const QString term = QString::fromStdString(request.captures.at(1));
            QJsonObject reply = catalogue::page(request.http, kTitles, data->nodes(data->search(term)));
            // The search service sends its page number as text.
            reply.insert(QStringLiteral("currentPage"),
                         QString::number(reply.value(QStringLiteral("currentPage")).toInt()));
            catalogue::send(response, reply);
        });
    router.add("GET", "/api/user/searched/(.+)", [](const RouteRequest &, httplib::Response &response) {
        catalogue::send(response, QJsonObject{{QStringLiteral("status"), 1}});
    });
    router.add("GET", "/api/fields/classic_facet/([^/]+)",
               [data](const RouteRequest &request, httplib::Response &response) {
                   const QString facetId = QString::fromStdString(request.captures.at(1));
                   catalogue::send(response,
                                   QJsonObject{{QStringLiteral("facetValues"), data->facetValues(facetId)}});
               });
    router.add("GET", "/api/videos/classic_facet/([^/]+)",
               [data](const RouteRequest &request, httplib::Response &response) {
                   const QJsonObject term = data->term(QString::fromStdString(request.captures.at(1)));
                   if (term.isEmpty()) {
                       catalogue::send(response, QJsonObject());
                       return;
                   }
                   const auto wanted = filters(request.http);
                   QStringList titles;
                   for (const QString &nid : data->category(term.value(QStringLiteral("tid")).toString())) {
                       const bool matches =
                           std::all_of(wanted.begin(), wanted.end(), [&](const auto &filter) {
                               return data->facetOf(nid, filter.first) == filter.second;
                           });
                       if (matches)
                           titles.append(nid);
                   }
                   catalogue::send(response, catalogue::page(request.http, kTitles, data->nodes(titles)));
               });
}

} // namespace orvio::devservice
