#pragma once

#include "platform/services/AnalyticsLog.h"
#include "platform/services/SocialLaunchHook.h"

#include <memory>

namespace orvio {

// The desktop hook lets every launch go on (true), writes each activation as
// an "activation" line (service "social") to the local analytics log, and
// handles no URL (false): the app's own links are the deep-link client's.
class DesktopSocialLaunchHook : public SocialLaunchHook
{
public:
    explicit DesktopSocialLaunchHook(std::shared_ptr<AnalyticsLog> log = AnalyticsLog::standard());

    bool didFinishLaunching(const QVariantMap &launchOptions) override;
    void activateApp() override;
    bool openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation) override;

private:
    std::shared_ptr<AnalyticsLog> m_log;
};

} // namespace orvio
