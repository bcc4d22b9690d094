#pragma once

namespace orvio::devservice {

class Router;
struct ServiceContext;

// One function per route family, each in its own file of this folder. A new
// family adds its function here and a call in registerAllRoutes().
void registerEndpointListRoutes(Router &router, const ServiceContext &context);
void registerImageRoutes(Router &router, const ServiceContext &context);
void registerServerTimeRoutes(Router &router, const ServiceContext &context);
// The splash screen's preview reel (AppInfoRoutes.cpp).
void registerAppInfoRoutes(Router &router, const ServiceContext &context);
// Viewing-analytics sessions and their updates (AnalyticsRoutes.cpp).
void registerAnalyticsRoutes(Router &router, const ServiceContext &context);

// The sign-in family and the viewer's data, sharing one account store (AccountRoutes.cpp).
void registerAccountRoutes(Router &router, const ServiceContext &context);
// The HLS test stream (MediaRoutes.cpp).
void registerMediaRoutes(Router &router, const ServiceContext &context);

// The catalogue reads of the call table (CatalogueRoutes.cpp) and their artwork (CoverArtRoutes.cpp).
void registerCatalogueRoutes(Router &router, const ServiceContext &context);
void registerCoverArtRoutes(Router &router, const ServiceContext &context);

void registerAllRoutes(Router &router, const ServiceContext &context);

} // namespace orvio::devservice
