#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/Routes.h"

#include <httplib.h>

#include <string>

namespace orvio::devservice {

// The preview reel of the splash screen: POST /api/appinfo/appletv4 names the
// reel's media node, and POST /api/media/<nid> (the direct JSON client, no
// token) answers its stream, the stand-in's HLS test stream.
void registerAppInfoRoutes(Router &router, const ServiceContext &context)
{
    router.add("POST", "/api/appinfo/appletv4", [](const RouteRequest &, httplib::Response &response) {
        response.set_content(R"({"appInfo":{"sizzelReel":{"nid":"900001","title":"Orvio TV preview"}}})",
                             "application/json");
    });
    const std::string stream = "https://" + context.authority() + "/media/hls/stream.m3u8";
    router.add("POST", "/api/media/(\\d+)", [stream](const RouteRequest &, httplib::Response &response) {
        response.set_content("{\"mediaUrls\":{\"bcHLS\":\"" + stream + "\"}}", "application/json");
    });
}

} // namespace orvio::devservice
