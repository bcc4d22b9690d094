#pragma once

#include "platform/services/DeepLinkClient.h"
#include "platform/services/testing/RecordingClient.h"

namespace orvio {

// Records each call and keeps the session's handler; the test answers
// through it with answer(), at the moment it chooses. handleDeepLink() and
// continueUserActivity() return linkAnswer (true).
class RecordingDeepLinkClient : public DeepLinkClient, public RecordingClient
{
public:
    explicit RecordingDeepLinkClient(std::shared_ptr<ServiceCallLog> log = nullptr)
        : RecordingClient(QStringLiteral("deepLink"), std::move(log))
    {
    }

    void allowSocialLaunchHook() override { record(QStringLiteral("allowSocialLaunchHook")); }
    void initSessionWithLaunchOptions(const QVariantMap &launchOptions, DeepLinkHandler handler) override
    {
        m_handler = std::move(handler);
        record(QStringLiteral("initSessionWithLaunchOptions"), {launchOptions});
    }
    bool handleDeepLink(const QUrl &url) override
    {
        record(QStringLiteral("handleDeepLink"), {url});
        return linkAnswer;
    }
    bool continueUserActivity(const QUrl &webpageUrl) override
    {
        record(QStringLiteral("continueUserActivity"), {webpageUrl});
        return linkAnswer;
    }

    bool hasHandler() const { return static_cast<bool>(m_handler); }
    // Calls the session's handler at once; false when no session started.
    bool answer(const QVariantMap &params, const std::optional<ClientError> &error = std::nullopt)
    {
        if (!m_handler)
            return false;
        m_handler(params, error);
        return true;
    }

    bool linkAnswer = true;

private:
    DeepLinkHandler m_handler;
};

} // namespace orvio
