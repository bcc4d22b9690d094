#pragma once

#include "platform/services/PushNotificationClient.h"

namespace orvio {

// The desktop has no push service: the client keeps what it is given in
// memory and writes one line per call to the log, without the device token,
// the user id or payload values (key names and sizes only). It never
// registers, so its delegate is never called.
class DesktopPushNotificationClient : public PushNotificationClient
{
public:
    void setDelegate(PushNotificationClientDelegate *delegate) override { m_delegate = delegate; }
    void handleLaunchOptions(const QVariantMap &launchOptions) override;
    void registerDeviceToken(const QByteArray &deviceToken) override;
    void failToRegister(const ClientError &error) override;
    void handleRemoteNotification(const QVariantMap &payload) override;
    void registerUserId(const QString &userId) override;

    PushNotificationClientDelegate *delegate() const { return m_delegate; }
    QByteArray deviceToken() const { return m_deviceToken; }
    QString userId() const { return m_userId; }
    int notificationCount() const { return m_notificationCount; }

private:
    PushNotificationClientDelegate *m_delegate = nullptr;
    QByteArray m_deviceToken;
    QString m_userId;
    int m_notificationCount = 0;
};

} // namespace orvio
