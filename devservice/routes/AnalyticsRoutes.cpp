#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/Routes.h"

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>

namespace orvio::devservice {

namespace {

// The viewing-analytics sessions granted so far: id → token.
struct AnalyticsSessions
{
    std::mutex lock;
    int nextId = 4711;
    std::map<std::string, std::string> tokens;
};

} // namespace

// Viewing analytics. POST /api/analytics/st/add/<media nid> opens a session
// and answers its id, token and intervals; POST
// /api/analytics/st/upd/<id>/<token> accepts an update ("JSON" form field)
// for a session it granted (status 2), else answers status 0. The bodies are
// kept in the request log like every request; tests read them there.
void registerAnalyticsRoutes(Router &router, const ServiceContext &)
{
    auto sessions = std::make_shared<AnalyticsSessions>();

    router.add("POST", "/api/analytics/st/add/(\\d+)",
               [sessions](const RouteRequest &, httplib::Response &response) {
                   std::lock_guard<std::mutex> guard(sessions->lock);
                   const std::string id = std::to_string(sessions->nextId++);
                   const std::string token = "tk" + id + "x";
                   sessions->tokens[id] = token;
                   response.set_content("{\"status\":1,\"row\":{\"id\":" + id + "},\"token\":\"" + token
                                            + "\",\"histogramInterval\":10,\"histogramResolution\":5,"
                                              "\"beaconInterval\":10,\"eventInterval\":60}",
                                        "application/json");
               });

    router.add("POST", "/api/analytics/st/upd/([^/]+)/([^/]+)",
               [sessions](const RouteRequest &request, httplib::Response &response) {
                   std::lock_guard<std::mutex> guard(sessions->lock);
                   const auto found = sessions->tokens.find(request.captures[1]);
                   const bool known = found != sessions->tokens.end() && found->second == request.captures[2];
                   response.set_content(known ? "{\"status\":2}" : "{\"status\":0}", "application/json");
               });
}

} // namespace orvio::devservice
