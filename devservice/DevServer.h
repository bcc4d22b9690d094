#pragma once

#include "devservice/OverrideTable.h"
#include "devservice/RequestLog.h"
#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/StopSignal.h"

#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace orvio::devservice {

class TlsServer;

struct ServerOptions
{
    int port = 0; // 0: any free port
    std::string certFile;
    std::string keyFile;
    std::string dataDir;
    std::string logFile; // empty: no file mirror of the log
    int parentPid = 0;   // > 0: the service ends when that process (its parent) ends
};

// The stand-in service: HTTPS on 127.0.0.1 only. Every request but the control
// routes is logged on arrival, then answered by an override if one matches,
// else by the router, else with 404.
class DevServer
{
public:
    explicit DevServer(ServerOptions options);
    ~DevServer();
    DevServer(const DevServer &) = delete;
    DevServer &operator=(const DevServer &) = delete;

    // Loads the certificate, binds the port and registers the routes. False, with the reason in `error`.
    bool bind(std::string &error);
    int port() const { return context_.port; }
    // Serves on the calling thread until stop(). False when it could not serve.
    bool run();
    // From any thread: stops accepting and lets delayed and stalled requests go.
    void stop();

private:
    void handle(const httplib::Request &request, httplib::Response &response);
    // Acts on an override; true when it gave the answer (or dropped the connection).
    bool applyOverride(const RouteOverride &routeOverride, const httplib::Request &request,
                       httplib::Response &response);
    // Writes the override's answer itself, a byte at a time (trickleMs), then ends the connection.
    void trickleAnswer(const RouteOverride &routeOverride, const httplib::Request &request);

    ServerOptions options_;
    ServiceContext context_;
    std::unique_ptr<TlsServer> server_;
    RequestLog log_;
    OverrideTable overrides_;
    Router router_;
    StopSignal stopSignal_;
};

} // namespace orvio::devservice
