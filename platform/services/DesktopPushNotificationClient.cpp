/*
 * Keeps push-notification input in memory and logs only its outline: a token's length, an error's
 * domain and code, a payload's key names. handleLaunchOptions() passes a notification found in the
 * launch options to handleRemoteNotification().
 */
#include "DesktopPushNotificationClient.h"

#include "platform/services/LaunchOptionKeys.h"

#include <QStringList>

namespace orvio {

void DesktopPushNotificationClient::handleLaunchOptions(const QVariantMap &launchOptions)
{
    const QVariantMap payload =
        launchOptions.value(QString::fromLatin1(kLaunchOptionsRemoteNotificationKey)).toMap();
    // A missing key or a value that is not a map gives an empty map, which is not counted as a
    // notification.
    if (!payload.isEmpty())
        handleRemoteNotification(payload);
}

void DesktopPushNotificationClient::registerDeviceToken(const QByteArray &deviceToken)
{
    m_deviceToken = deviceToken;
    // Only the token's length is logged, never its bytes.
    qInfo("Push: device token of %d bytes received; the desktop has no push service",
          int(deviceToken.size()));
}

void DesktopPushNotificationClient::failToRegister(const ClientError &error)
{
    qInfo("Push: registration failed (%s %d)", qPrintable(error.domain), error.code);
}

void DesktopPushNotificationClient::handleRemoteNotification(const QVariantMap &payload)
{
    // Every direct call is counted, even one with an empty payload.
    ++m_notificationCount;
    qInfo("Push: notification received with the keys %s",
          qPrintable(QStringList(payload.keys()).join(QLatin1Char(','))));
}

void DesktopPushNotificationClient::registerUserId(const QString &userId)
{
    m_userId = userId;
    qInfo("Push: user id registered");
}

} // namespace orvio
