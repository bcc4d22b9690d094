/*
 * Makes one account store and passes it to both the sign-in and viewer-data route families, so
 * they see the same accounts and tokens.
 */
#include "devservice/routes/AccountRoutes.h"

#include "devservice/routes/AccountStore.h"
#include "devservice/routes/Routes.h"

namespace orvio::devservice {

void registerAccountRoutes(Router &router, const ServiceContext &context)
{
    const auto store = std::make_shared<AccountStore>();
    registerSignInRoutes(router, store);
    registerViewerDataRoutes(router, context, store);
}

} // namespace orvio::devservice
