#pragma once

#include "platform/services/ClientError.h"

#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace orvio {

// The deep-link client: resolves the links that open the app (at launch,
// opened later, or continued from another device) into link parameters and
// hands each to the one handler given when its session starts.
//
// Parameters: "type", "nid", "play", facet keys as texts, and the clicked-link
// flag kDeepLinkClickedLinkKey (true when the parameters come from a link).
class DeepLinkClient
{
public:
    // Called with the link's parameters and no error, or with an error (and no
    // parameters) for a link that cannot be opened. Always on the main thread,
    // never before the call that caused it has returned.
    using DeepLinkHandler =
        std::function<void(const QVariantMap &params, const std::optional<ClientError> &error)>;

    virtual ~DeepLinkClient() = default;

    // Lets the social-network launch hook take over links meant for it.
    virtual void allowSocialLaunchHook() = 0;
    // Starts the session. The handler answers once for the launch (the
    // launch link's parameters, or only the clicked-link flag set to false
    // when the app was launched without a link), then once per later link.
    virtual void initSessionWithLaunchOptions(const QVariantMap &launchOptions, DeepLinkHandler handler) = 0;
    // A link opened into the running app; true when it is one of the app's
    // links (its parameters, or an error, reach the handler).
    virtual bool handleDeepLink(const QUrl &url) = 0;
    // A user activity continued on this device, by its web page address;
    // true when the client takes it.
    virtual bool continueUserActivity(const QUrl &webpageUrl) = 0;
};

// The key of the clicked-link flag in the link parameters. It begins with "+",
// like every key of the client's own, so it is never taken as a facet filter.
inline constexpr const char *kDeepLinkClickedLinkKey = "+clicked_link";

} // namespace orvio
