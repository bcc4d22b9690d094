#pragma once

#include "devservice/RecordedRequest.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace orvio::devservice {

// What a route handler gets: the library's request, the logged form of it
// (raw path and query, headers as sent, decoded form fields, multipart parts)
// and the groups its path pattern captured. A form body's Content-Type is only
// in `recorded.headers` (see setAsideFormContentType()).
struct RouteRequest
{
    const httplib::Request &http;
    const RecordedRequest &recorded;
    std::vector<std::string> captures; // [0] is the whole path
};

using RouteHandler = std::function<void(const RouteRequest &request, httplib::Response &response)>;

// The service's routes: a method and a regular expression over the decoded path
// ("/api/node/(\\d+)") per handler. Route families register themselves here
// (see routes/Routes.h); overrides and the log sit in front of the router.
class Router
{
public:
    void add(const std::string &method, const std::string &pathPattern, RouteHandler handler);
    // Runs the first route whose method and pattern match; false when none does.
    bool dispatch(const httplib::Request &http, const RecordedRequest &recorded,
                  httplib::Response &response) const;

private:
    struct Route
    {
        std::string method;
        std::regex pattern;
        RouteHandler handler;
    };
    std::vector<Route> routes_;
};

} // namespace orvio::devservice
