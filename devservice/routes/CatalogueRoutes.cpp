#include "devservice/routes/CatalogueRoutes.h"

#include "devservice/ServiceContext.h"
#include "devservice/routes/CatalogueData.h"
#include "devservice/routes/Routes.h"

#include <QString>

namespace orvio::devservice {

// The catalogue reads of the call table under "/api/...", served from the
// demo catalogue loaded once here.
void registerCatalogueRoutes(Router &router, const ServiceContext &context)
{
    const auto data = CatalogueData::load(context.dataDir, QStringLiteral("https://") +
                                                               QString::fromStdString(context.authority()));
    registerCatalogueTermRoutes(router, data);
    registerCatalogueTitleRoutes(router, data);
    registerCatalogueSearchRoutes(router, data);
    registerCatalogueGuideRoutes(router, data);
}

} // namespace orvio::devservice
