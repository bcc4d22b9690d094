#pragma once

#include "platform/DelayedCall.h"
#include "platform/services/ClientError.h"
#include "platform/services/PushNotificationClient.h"
#include "shell/MYRWindow.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// The application delegate: launches the window, the analytics and
// notification services and the loading screen in a fixed order, asks the
// application controller to start exactly once (at the first of the
// deep-link client's answer and a 2.0 s timer), forwards links, continued
// activities and push notifications to the clients that handle them, and
// reports the application's life-cycle events.
class MYRAppDelegate : public QObject, public orvio::PushNotificationClientDelegate
{
    Q_OBJECT

public:
    // Seconds after the launch at which start-up is requested at the latest.
    static constexpr double kStartControllerDelay = 2.0;

    static constexpr const char *kAppGoesBackgroundNotification = "NOTIFICATION_APP_GOES_BACKGROUND";
    static constexpr const char *kAppGoesForegroundNotification = "NOTIFICATION_APP_GOES_FOREGROUND";

    explicit MYRAppDelegate(QObject *parent = nullptr);
    ~MYRAppDelegate() override;

    // The launch, in its fixed order; the answer of the social-network launch
    // hook. `launchOptions` may hold the launch link (kLaunchOptionsURLKey)
    // and a push payload (kLaunchOptionsRemoteNotificationKey).
    bool applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions);
    // Requests the controller's start-up; only the first request counts.
    void startController();

    void applicationWillResignActive() {}
    // Posts "NOTIFICATION_APP_GOES_BACKGROUND".
    void applicationDidEnterBackground();
    // Posts "NOTIFICATION_APP_GOES_FOREGROUND".
    void applicationWillEnterForeground();
    // Asks for the server time, then renews the token if due and clears the
    // badge; logs the activation with the social-network hook at once.
    void applicationDidBecomeActive();
    // A link opened into the running application.
    bool applicationOpenURL(const QUrl &url, const QString &sourceApplication = QString(),
                            const QVariant &annotation = QVariant());
    // An activity continued on this device, by its web page address.
    bool applicationContinueUserActivity(const QUrl &webpageUrl);
    void applicationWillTerminate() {}
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    void applicationDidFailToRegisterForRemoteNotificationsWithError(const orvio::ClientError &error);
    // The payload goes to the push client; its "url" is opened when it is an https address.
    void applicationDidReceiveRemoteNotification(const QVariantMap &payload);

    // Maps the desktop's application states onto the life-cycle calls above
    // (hidden or suspended = background; active = becoming active).
    void applicationStateChanged(Qt::ApplicationState state);
    // Follows QGuiApplication::applicationStateChanged from now on.
    void followApplicationState();

    bool _startCalled() const { return m_startCalled; }
    void set_startCalled(bool startCalled) { m_startCalled = startCalled; }
    MYRWindow *window() const { return m_window.get(); }

private:
    void deepLinkAnswered(const QVariantMap &params, const std::optional<orvio::ClientError> &error);

    bool m_startCalled = false;
    std::unique_ptr<MYRWindow> m_window;
    orvio::DelayedCall m_startTimer;
    Qt::ApplicationState m_state = Qt::ApplicationInactive;
};
