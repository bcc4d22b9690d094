#pragma once

#include "platform/services/AdConversionPing.h"
#include "platform/services/Badge.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/DeepLinkClient.h"
#include "platform/services/ProductAnalyticsClient.h"
#include "platform/services/PushNotificationClient.h"
#include "platform/services/SocialLaunchHook.h"
#include "platform/services/SystemSearch.h"
#include "platform/services/WebAnalyticsTracker.h"

#include <memory>

namespace orvio {

// The one place through which the app reaches the outside-service clients.
// Each getter gives the installed client, and makes the desktop one on first
// use when none is installed. The app may install its own at launch; tests
// install recording ones and call reset() afterwards. Thread-safe.
class Services
{
public:
    static std::shared_ptr<WebAnalyticsTracker> webAnalyticsTracker();
    static std::shared_ptr<ProductAnalyticsClient> productAnalyticsClient();
    static std::shared_ptr<AdConversionPing> adConversionPing();
    static std::shared_ptr<CrashReporter> crashReporter();
    static std::shared_ptr<DeepLinkClient> deepLinkClient();
    static std::shared_ptr<PushNotificationClient> pushNotificationClient();
    static std::shared_ptr<SocialLaunchHook> socialLaunchHook();
    static std::shared_ptr<SystemSearch> systemSearch();
    static std::shared_ptr<Badge> badge();

    // nullptr returns to the desktop client (made anew on next use).
    static void setWebAnalyticsTracker(std::shared_ptr<WebAnalyticsTracker> client);
    static void setProductAnalyticsClient(std::shared_ptr<ProductAnalyticsClient> client);
    static void setAdConversionPing(std::shared_ptr<AdConversionPing> client);
    static void setCrashReporter(std::shared_ptr<CrashReporter> client);
    static void setDeepLinkClient(std::shared_ptr<DeepLinkClient> client);
    static void setPushNotificationClient(std::shared_ptr<PushNotificationClient> client);
    static void setSocialLaunchHook(std::shared_ptr<SocialLaunchHook> client);
    static void setSystemSearch(std::shared_ptr<SystemSearch> client);
    static void setBadge(std::shared_ptr<Badge> client);

    // Drops every installed client.
    static void reset();
};

} // namespace orvio
