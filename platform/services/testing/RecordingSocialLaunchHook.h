/*
 * Test double for the social launch hook under the client name "socialHook": each override passes
 * its name and arguments to RecordingClient::record. The two that return a bool answer with a
 * public field that a test may change before the call.
 */
#pragma once

#include "platform/services/SocialLaunchHook.h"
#include "platform/services/testing/RecordingClient.h"

namespace orvio {

// Answers launches with launchAnswer (true) and URLs with urlAnswer (false).
class RecordingSocialLaunchHook : public SocialLaunchHook, public RecordingClient
{
public:
    explicit RecordingSocialLaunchHook(std::shared_ptr<ServiceCallLog> log = nullptr)
        : RecordingClient(QStringLiteral("socialHook"), std::move(log))
    {
    }

    bool didFinishLaunching(const QVariantMap &launchOptions) override
    {
        record(QStringLiteral("didFinishLaunching"), {launchOptions});
        return launchAnswer;
    }
    void activateApp() override { record(QStringLiteral("activateApp")); }
    bool openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation) override
    {
        // All three arguments are recorded in this order, the annotation included even when it is
        // an empty QVariant.
        record(QStringLiteral("openURL"), {url, sourceApplication, annotation});
        return urlAnswer;
    }

    bool launchAnswer = true;
    bool urlAnswer = false;
};

} // namespace orvio
