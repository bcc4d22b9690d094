#pragma once

#include <memory>

namespace orvio::devservice {

class AccountStore;
class Router;
struct ServiceContext;

// The two route families that share the account store: the sign-in family and
// the viewer's own data. registerAccountRoutes() (routes/Routes.h) makes the
// store and registers both.
void registerSignInRoutes(Router &router, const std::shared_ptr<AccountStore> &store);
void registerViewerDataRoutes(Router &router, const ServiceContext &context,
                              const std::shared_ptr<AccountStore> &store);

} // namespace orvio::devservice
