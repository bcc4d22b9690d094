// The hooks the kit and the session call up through.
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "toolkit/WJURLLoader.h"

void MYRAppController::installHooks()
{
    // A request that failed for want of a connection: the popup, over whatever shows.
    WJURLLoader::setErrorReporter([](const QString &message) { showError(message); });

    MYRSessionShellHooks hooks;
    hooks.displayAlertWithMessage = [](const QString &message, const QString &title) {
        displayAlertWithMessage(message, title);
    };
    hooks.getServerTime = [] { sharedInstance()->getServerTime(nullptr); };
    hooks.serverTimeDelta = [] { return sharedInstance()->serverTimeDelta(); };
    hooks.logout = [] { sharedInstance()->logout(); };
    MYRUserAccessor::setShellHooks(std::move(hooks));
}
