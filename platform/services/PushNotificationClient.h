#pragma once

#include "platform/services/ClientError.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace orvio {

// Told by the push-notification client how its registration goes.
class PushNotificationClientDelegate
{
public:
    virtual ~PushNotificationClientDelegate() = default;

    virtual void pushClientIsReadyForRegistration() {}
    virtual void pushClientDidRegister() {}
    virtual void pushClientDidFailToRegister(const ClientError &error, int statusCode)
    {
        Q_UNUSED(error);
        Q_UNUSED(statusCode);
    }
};

// The push-notification service client: given the launch options, the
// device token, registration failures and each notification's payload, and
// the user id of the viewer.
class PushNotificationClient
{
public:
    virtual ~PushNotificationClient() = default;

    // Not owned; nullptr clears it.
    virtual void setDelegate(PushNotificationClientDelegate *delegate) = 0;
    virtual void handleLaunchOptions(const QVariantMap &launchOptions) = 0;
    virtual void registerDeviceToken(const QByteArray &deviceToken) = 0;
    virtual void failToRegister(const ClientError &error) = 0;
    virtual void handleRemoteNotification(const QVariantMap &payload) = 0;
    virtual void registerUserId(const QString &userId) = 0;
};

} // namespace orvio
