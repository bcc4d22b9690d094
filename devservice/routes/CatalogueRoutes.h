#pragma once

#include <memory>

namespace orvio::devservice {

class CatalogueData;
class Router;

// The catalogue route families, each in its own file, all serving one
// CatalogueData (registerCatalogueRoutes loads it and calls them).
void registerCatalogueTermRoutes(Router &router, const std::shared_ptr<const CatalogueData> &data);
void registerCatalogueTitleRoutes(Router &router, const std::shared_ptr<const CatalogueData> &data);
void registerCatalogueSearchRoutes(Router &router, const std::shared_ptr<const CatalogueData> &data);
void registerCatalogueGuideRoutes(Router &router, const std::shared_ptr<const CatalogueData> &data);

} // namespace orvio::devservice
