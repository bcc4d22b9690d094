/*
 * Answers the sign-in family from one shared AccountStore. Each handler reads form fields with
 * route::formValue, asks the store for an account, and answers with the store's login reply or a
 * refusal built here. Sign-up and password reset first check the client key pair and answer 403
 * without it. A test route makes every issued token expire.
 */
#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/AccountRoutes.h"
#include "devservice/routes/AccountStore.h"
#include "devservice/routes/RouteHelpers.h"

#include <httplib.h>

namespace orvio::devservice {

namespace {

// The client key pair the service knows (the client's configured defaults).
constexpr const char *kPublicKey = "Qh7PwXn3Lr5Ue0Kc9Bd2Vs6Ya1Mz4Gt8Jk0Nf5Rp2Lx7";
// Both keys are compared as whole strings with their form fields. A missing field reads as a null
// QString and never matches.
constexpr const char *kPrivateKey = "Hd6Kc1Cf5Ii9Uh2Dq8Uu3Ym2Uw1Hi0Tj6Ed8Lu2Ed8Il";

// A refusal has the same shape as a success reply, with "success" false and one message in the
// "messages" array, so clients read both from the same fields.
QJsonObject refusal(const QString &message)
{
    return QJsonObject{{"success", false}, {"messages", QJsonArray{message}}};
}

bool hasClientKeys(const RouteRequest &request)
{
    // Both fields must be present and equal their constants; either one missing or different fails
    // the check.
    return route::formValue(request, "public_key") == QLatin1String(kPublicKey) &&
           route::formValue(request, "private_key") == QLatin1String(kPrivateKey);
}

} // namespace

// The sign-in family under "/api/s/": sign-in by name or e-mail and password,
// by uid and password hash, token renewal, sign-up and password reset. A
// refusal is a 200 reply whose "success" is false, with a message; sign-up
// and reset without the client key pair are answered 403.
void registerSignInRoutes(Router &router, const std::shared_ptr<AccountStore> &store)
{
    // An unknown name and a wrong password give the same message. Like every refusal in this
    // family it is sent with status 200.
    router.add("POST", "/api/s/login", [store](const RouteRequest &request, httplib::Response &response) {
        const auto account = store->accountForLogin(route::formValue(request, "username"),
                                                    route::formValue(request, "password"));
        route::sendJson(response, account
                                      ? store->loginReply(*account)
                                      : refusal(QStringLiteral("The user name or password is not correct.")));
    });
    // Signs in by "uid" and "passwordHash" instead of a password. A mismatch only asks the client
    // to sign in again.
    router.add("POST", "/api/s/md5login", [store](const RouteRequest &request, httplib::Response &response) {
        const auto account = store->accountForHash(route::formValue(request, "uid"),
                                                   route::formValue(request, "passwordHash"));
        route::sendJson(response, account ? store->loginReply(*account)
                                          : refusal(QStringLiteral("Please sign in again.")));
    });
    // Renewal takes the token from the form field only, not from the Cookie header as the viewer
    // routes do. A token made stale by expireAllTokens is refused here.
    router.add("POST", "/api/s/renew", [store](const RouteRequest &request, httplib::Response &response) {
        const auto account = store->accountForToken(route::formValue(request, "idToken"));
        route::sendJson(response,
                        account ? store->loginReply(*account)
                                : refusal(QStringLiteral("Your session has expired. Please sign in again.")));
    });
    router.add("POST", "/api/s/apple/user",
               [store](const RouteRequest &request, httplib::Response &response) {
                   // The key check comes first, so an unknown client gets 403 before the store is
                   // touched.
                   if (!hasClientKeys(request)) {
                       route::sendJson(response, refusal(QStringLiteral("Unknown application.")), 403);
                       return;
                   }
                   // createAccount fills reason when it refuses, and that text becomes the refusal
                   // message.
                   QString reason;
                   if (store->createAccount(route::formValue(request, "username"),
                                            route::formValue(request, "email"),
                                            route::formValue(request, "password"), reason))
                       route::sendJson(response, QJsonObject{{"success", true}, {"messages", QJsonArray()}});
                   else
                       route::sendJson(response, refusal(reason));
               });
    router.add(
        "POST", "/api/s/apple/user/forgot_password",
        [store](const RouteRequest &request, httplib::Response &response) {
            if (!hasClientKeys(request)) {
                route::sendJson(response, refusal(QStringLiteral("Unknown application.")), 403);
                return;
            }
            // The reply depends only on whether the store knows the name or the e-mail; either one
            // is enough.
            if (store->hasUsernameOrEmail(route::formValue(request, "username"),
                                          route::formValue(request, "email")))
                route::sendJson(
                    response,
                    QJsonObject{{"success", true},
                                {"messages", QJsonArray{QStringLiteral(
                                                 "We have sent you an e-mail to reset your password.")}}});
            else
                route::sendJson(response,
                                refusal(QStringLiteral("We do not know this user name or e-mail address.")));
        });
    // For tests: every token issued so far expires, so renewals are refused and
    // the viewer's routes answer 403.
    router.add("POST", "/dev-accounts/expire-tokens",
               [store](const RouteRequest &, httplib::Response &response) {
                   // Every token issued so far stops working. Later requests carrying them get 403
                   // from the viewer routes and a refusal from renew.
                   store->expireAllTokens();
                   route::sendJson(response, QJsonObject{{"success", true}});
               });
}

} // namespace orvio::devservice
