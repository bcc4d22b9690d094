/*
 * Test double for the push notification client under the client name "push": each override passes
 * its name and arguments to RecordingClient::record. setDelegate() also keeps the pointer, so a
 * test can fetch it with delegate() and call the delegate back as the platform would.
 */
#pragma once

#include "platform/services/PushNotificationClient.h"
#include "platform/services/testing/RecordingClient.h"

namespace orvio {

// Records each call; an error is recorded as {"domain", "code", "message"}.
class RecordingPushNotificationClient : public PushNotificationClient, public RecordingClient
{
public:
    explicit RecordingPushNotificationClient(std::shared_ptr<ServiceCallLog> log = nullptr)
        : RecordingClient(QStringLiteral("push"), std::move(log))
    {
    }

    void setDelegate(PushNotificationClientDelegate *delegate) override
    {
        m_delegate = delegate;
        // Only whether a delegate was given is recorded: the argument is a bool, true for a
        // delegate and false for nullptr, never the pointer itself.
        record(QStringLiteral("setDelegate"), {delegate != nullptr});
    }
    void handleLaunchOptions(const QVariantMap &launchOptions) override
    {
        record(QStringLiteral("handleLaunchOptions"), {launchOptions});
    }
    void registerDeviceToken(const QByteArray &deviceToken) override
    {
        record(QStringLiteral("registerDeviceToken"), {deviceToken});
    }
    void failToRegister(const ClientError &error) override
    {
        record(QStringLiteral("failToRegister"), {QVariantMap{{QStringLiteral("domain"), error.domain},
                                                              {QStringLiteral("code"), error.code},
                                                              {QStringLiteral("message"), error.message}}});
    }
    void handleRemoteNotification(const QVariantMap &payload) override
    {
        record(QStringLiteral("handleRemoteNotification"), {payload});
    }
    void registerUserId(const QString &userId) override
    {
        record(QStringLiteral("registerUserId"), {userId});
    }

    PushNotificationClientDelegate *delegate() const { return m_delegate; }

private:
    // Not owned: nothing here deletes it, and it keeps its value until setDelegate() is called
    // again, including with nullptr.
    PushNotificationClientDelegate *m_delegate = nullptr;
};

} // namespace orvio
