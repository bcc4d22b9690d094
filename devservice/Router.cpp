/*
 * Keeps routes in the order they were added and hands a request to the first one whose method and
 * regex match the whole decoded path. The handler gets the capture groups. HEAD requests are
 * matched against GET routes.
 */
#include "devservice/Router.h"

#include <httplib.h>

namespace orvio::devservice {

void Router::add(const std::string &method, const std::string &pathPattern, RouteHandler handler)
{
    // The pattern is compiled once here. An invalid pattern throws std::regex_error.
    routes_.push_back(Route{method, std::regex(pathPattern), std::move(handler)});
}

bool Router::dispatch(const httplib::Request &http, const RecordedRequest &recorded,
                      httplib::Response &response) const
{
    // HEAD is answered by the GET route; the library leaves out the body.
    const std::string method = http.method == "HEAD" ? std::string("GET") : http.method;
    for (const Route &route : routes_) {
        std::smatch match;
        // regex_match must cover the whole path, so "/api/node/(\\d+)" does not match
        // "/api/node/5/x".
        if (route.method != method || !std::regex_match(recorded.decodedPath, match, route.pattern))
            continue;
        RouteRequest request{http, recorded, {}};
        for (const auto &group : match)
            request.captures.push_back(group.str());
        route.handler(request, response);
        return true;
    }
    return false;
}

} // namespace orvio::devservice
