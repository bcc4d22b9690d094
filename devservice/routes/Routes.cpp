/*
 * Registers every route family on one router with the shared service context. A family whose
 * function is not called here is never served.
 */
#include "devservice/routes/Routes.h"

namespace orvio::devservice {

void registerAllRoutes(Router &router, const ServiceContext &context)
{
    registerEndpointListRoutes(router, context);
    registerImageRoutes(router, context);
    registerCatalogueRoutes(router, context);
    registerCoverArtRoutes(router, context);
    registerServerTimeRoutes(router, context);
    registerAppInfoRoutes(router, context);
    registerAnalyticsRoutes(router, context);
    registerAccountRoutes(router, context);
    registerMediaRoutes(router, context);
}

} // namespace orvio::devservice
