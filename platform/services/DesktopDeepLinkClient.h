#pragma once

#include "platform/services/DeepLinkClient.h"

#include <QList>

#include <memory>
#include <optional>

namespace orvio {

// The desktop deep-link client resolves the app's own "orvio:" links locally
// (DeepLinkUrl); the launch link comes in the launch options under
// kLaunchOptionsURLKey, later links through handleDeepLink() (from the command
// line of a second launch, forwarded by SingleInstanceChannel). An "orvio:"
// link that is malformed or carries a non-digit id reaches the handler as an
// error (domain kDeepLinkErrorDomain). Other links are not the client's.
//
// Links opened before the session starts wait for it and follow the launch
// answer. Every answer is delivered on a later turn of the main event loop.
class DesktopDeepLinkClient : public DeepLinkClient
{
public:
    DesktopDeepLinkClient();
    ~DesktopDeepLinkClient() override;

    void allowSocialLaunchHook() override { m_socialLaunchHookAllowed = true; }
    void initSessionWithLaunchOptions(const QVariantMap &launchOptions, DeepLinkHandler handler) override;
    bool handleDeepLink(const QUrl &url) override;
    bool continueUserActivity(const QUrl &webpageUrl) override;

    bool isSocialLaunchHookAllowed() const { return m_socialLaunchHookAllowed; }
    bool isSessionStarted() const { return static_cast<bool>(m_handler); }

private:
    struct Answer
    {
        QVariantMap params;
        std::optional<ClientError> error;
    };

    static Answer resolve(const QUrl &url);
    void deliver(const Answer &answer);

    DeepLinkHandler m_handler;
    QList<Answer> m_waiting; // links opened before the session started
    bool m_socialLaunchHookAllowed = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

inline constexpr const char *kDeepLinkErrorDomain = "DeepLinkClient";
inline constexpr int kDeepLinkErrorRejectedLink = 1;

} // namespace orvio
