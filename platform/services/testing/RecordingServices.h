#pragma once

#include "platform/services/testing/RecordingAdConversionPing.h"
#include "platform/services/testing/RecordingBadge.h"
#include "platform/services/testing/RecordingCrashReporter.h"
#include "platform/services/testing/RecordingDeepLinkClient.h"
#include "platform/services/testing/RecordingProductAnalyticsClient.h"
#include "platform/services/testing/RecordingPushNotificationClient.h"
#include "platform/services/testing/RecordingSocialLaunchHook.h"
#include "platform/services/testing/RecordingSystemSearch.h"
#include "platform/services/testing/RecordingWebAnalyticsTracker.h"

#include <memory>

namespace orvio {

// One recording client of each kind, all writing to one log, so a test can
// check the order of calls across clients (the launch sequence...).
struct RecordingServices
{
    std::shared_ptr<ServiceCallLog> log;
    std::shared_ptr<RecordingWebAnalyticsTracker> webAnalyticsTracker;
    std::shared_ptr<RecordingProductAnalyticsClient> productAnalyticsClient;
    std::shared_ptr<RecordingAdConversionPing> adConversionPing;
    std::shared_ptr<RecordingCrashReporter> crashReporter;
    std::shared_ptr<RecordingDeepLinkClient> deepLinkClient;
    std::shared_ptr<RecordingPushNotificationClient> pushNotificationClient;
    std::shared_ptr<RecordingSocialLaunchHook> socialLaunchHook;
    std::shared_ptr<RecordingSystemSearch> systemSearch;
    std::shared_ptr<RecordingBadge> badge;

    // Makes the set and installs it in Services (undo with Services::reset()).
    static RecordingServices install();
};

} // namespace orvio
