/*
 * Builds one recording client of each kind on a fresh log, hands each to Services, and returns the
 * set so the test holds the very objects Services was given.
 */
#include "RecordingServices.h"

#include "platform/services/Services.h"

namespace orvio {

RecordingServices RecordingServices::install()
{
    RecordingServices s;
    // The log is made first because every client below is constructed with this same log.
    s.log = std::make_shared<ServiceCallLog>();
    s.webAnalyticsTracker = std::make_shared<RecordingWebAnalyticsTracker>(s.log);
    s.productAnalyticsClient = std::make_shared<RecordingProductAnalyticsClient>(s.log);
    s.adConversionPing = std::make_shared<RecordingAdConversionPing>(s.log);
    s.crashReporter = std::make_shared<RecordingCrashReporter>(s.log);
    s.deepLinkClient = std::make_shared<RecordingDeepLinkClient>(s.log);
    s.pushNotificationClient = std::make_shared<RecordingPushNotificationClient>(s.log);
    s.socialLaunchHook = std::make_shared<RecordingSocialLaunchHook>(s.log);
    s.systemSearch = std::make_shared<RecordingSystemSearch>(s.log);
    s.badge = std::make_shared<RecordingBadge>(s.log);

    // Each client goes to Services as the same shared_ptr kept in the set, so what the code under
    // test calls is what the test inspects.
    Services::setWebAnalyticsTracker(s.webAnalyticsTracker);
    Services::setProductAnalyticsClient(s.productAnalyticsClient);
    Services::setAdConversionPing(s.adConversionPing);
    Services::setCrashReporter(s.crashReporter);
    Services::setDeepLinkClient(s.deepLinkClient);
    Services::setPushNotificationClient(s.pushNotificationClient);
    Services::setSocialLaunchHook(s.socialLaunchHook);
    Services::setSystemSearch(s.systemSearch);
    Services::setBadge(s.badge);
    return s;
}

} // namespace orvio
