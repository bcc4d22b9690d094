#pragma once

namespace orvio {

// Keys of the launch options the application hands to the outside-service
// clients at launch (a QVariantMap, as the platform gives it to the app).

// The link the application was launched with (a QUrl).
inline constexpr const char *kLaunchOptionsURLKey = "url";
// The payload of the push notification the application was launched with (a QVariantMap).
inline constexpr const char *kLaunchOptionsRemoteNotificationKey = "remoteNotification";

} // namespace orvio
