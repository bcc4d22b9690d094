#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/Routes.h"

#include <httplib.h>

#include <chrono>
#include <string>

namespace orvio::devservice {

// The service's clock: POST /api/daytime (the client sends its own time as
// the form field "clientTime") answers {"serverTime": <seconds since 1970>}
// from this machine's clock. Tests that want another time override the route.
void registerServerTimeRoutes(Router &router, const ServiceContext &)
{
    router.add("POST", "/api/daytime", [](const RouteRequest &, httplib::Response &response) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
        response.set_content("{\"serverTime\":" + std::to_string(seconds) + "}", "application/json");
    });
}

} // namespace orvio::devservice
