#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace orvio::devservice {

class OverrideTable;
class RequestLog;

// The routes tests drive the service with, under "/__dev/" (never logged, never overridden):
//   GET    /__dev/log       the request log as a JSON array
//   DELETE /__dev/log       clears the log
//   POST   /__dev/override  adds an override (JSON, see RouteOverride.h); 400 with the reason when invalid
//   DELETE /__dev/override  removes every override
//   POST   /__dev/reset     clears the log and removes every override
// Registered before the catch-all routes so that they take precedence.
void registerControlRoutes(httplib::Server &server, RequestLog &log, OverrideTable &overrides);

// True for the paths of the control routes.
bool isControlPath(const std::string &path);

} // namespace orvio::devservice
