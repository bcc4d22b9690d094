/*
 * Prepares the session tests' bed: after the base set-up the recorded alerts and counters are
 * cleared, shell hooks that record into them are installed, and the service starts with its
 * endpoint list.
 */
#include "tests/service/SessionTestBed.h"

#include "service/MYRUserAccessor.h"

SessionTestBed::SessionTestBed() : ClientTestBed(MainQueueTime::Virtual) {}

bool SessionTestBed::setUp()
{
    ClientTestBed::setUp();
    alerts.clear();
    serverTimeRequests = 0;
    homeReturns = 0;
    MYRSessionShellHooks hooks;
    hooks.displayAlertWithMessage = [this](const QString &message, const QString &title) {
        alerts.append({message, title});
    };
    hooks.getServerTime = [this] { ++serverTimeRequests; };
    hooks.serverTimeDelta = [this] { return serverTimeDelta; };
    hooks.logout = [this] { ++homeReturns; };
    MYRUserAccessor::setShellHooks(hooks);
    return startServiceWithEndpointList();
}

bool SessionTestBed::expireAllTokens()
{
    // True whenever the service sent back any reply; what the reply says is not looked at.
    return service.sendRequest("POST", QStringLiteral("/dev-accounts/expire-tokens"), "all=1",
                               "application/x-www-form-urlencoded")
        .has_value();
}
