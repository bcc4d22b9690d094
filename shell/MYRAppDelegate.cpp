/*
 * Launches the application's services in a fixed order and starts the shared application
 * controller once, at whichever comes first of the deep-link client's answer and a delayed timer.
 * Both of those callbacks hold the delegate through a QPointer, so an answer arriving after
 * destruction does nothing; the destructor also cancels the timer and detaches the push delegate.
 * Life-cycle events come either from the platform calls or from Qt's application-state signal,
 * which applicationStateChanged maps onto background, foreground and active calls. Links,
 * continued activities and push payloads go to their clients, and their outside parts are redacted
 * before logging.
 */
#include "shell/MYRAppDelegate.h"

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/services/DeepLinkUrl.h"
#include "platform/services/ServiceKeys.h"
#include "platform/services/Services.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRSystemURLOpener.h"

#include <QGuiApplication>
#include <QtDebug>

namespace {

bool isBackground(Qt::ApplicationState state)
{
    // Inactive counts as foreground, so going from active to inactive posts no background
    // notification.
    return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}

// A link for the log: no query, fragment or user information, which may carry ids or tokens.
QString redacted(const QUrl &url)
{
    // Only the scheme, host, port and path remain in the logged text.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace

MYRAppDelegate::MYRAppDelegate(QObject *parent) : QObject(parent) {}

MYRAppDelegate::~MYRAppDelegate()
{
    // Cancelling keeps a pending timer from requesting start-up for a delegate that is going away.
    m_startTimer.cancel();
    // Detached so the push client keeps no pointer to this destroyed delegate.
    orvio::Services::pushNotificationClient()->setDelegate(nullptr);
}

bool MYRAppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    // 1. The window.
    m_window = std::make_unique<MYRWindow>();

    // 2. Web analytics: the default tracker that screen tracking sends through.
    const auto tracker = orvio::Services::webAnalyticsTracker();
    tracker->setTrackUncaughtExceptions(true);
    tracker->setDispatchInterval(orvio::kWebAnalyticsDispatchInterval);
    tracker->startTrackerWithTrackingId(orvio::ServiceKeys::webAnalyticsTrackingId());

    // 3. The controller gets the window.
    MYRAppController *controller = MYRAppController::sharedInstance();
    // The controller needs the window before displayLoading below shows it.
    controller->setWindow(m_window.get());

    // 4. Product analytics.
    const auto product = orvio::Services::productAnalyticsClient();
    product->setTrackSessionEvents(true);
    product->initializeApiKey(orvio::ServiceKeys::productAnalyticsApiKey());

    // 5. The launch conversion.
    orvio::Services::adConversionPing()->reportWithConversionId(
        orvio::ServiceKeys::adConversionId(), orvio::ServiceKeys::adConversionLabel(),
        orvio::ServiceKeys::adConversionValue(), orvio::ServiceKeys::adConversionIsRepeatable());

    // 6. Crash reports.
    orvio::Services::crashReporter()->start();

    // 7. The loading screen; the window shows.
    controller->displayLoading();

    // 8. Deep links: the launch link's answer also requests start-up.
    const auto deepLinks = orvio::Services::deepLinkClient();
    // Cleared before the session starts, so only this launch's answer can set the parameters.
    controller->setDeepLinkParams(std::nullopt);
    deepLinks->allowSocialLaunchHook();
    QPointer<MYRAppDelegate> self(this);
    // The answer may arrive before or after the timer fires; both paths go through
    // startController, which starts only once.
    deepLinks->initSessionWithLaunchOptions(
        launchOptions, [self](const QVariantMap &params, const std::optional<orvio::ClientError> &error) {
            if (self)
                self->deepLinkAnswered(params, error);
        });

    // 9. Start-up at the latest after 2.0 s.
    m_startTimer = orvio::MainQueue::after(kStartControllerDelay, [self] {
        if (self)
            self->startController();
    });

    // 10. Push notifications.
    const auto push = orvio::Services::pushNotificationClient();
    // Set before handleLaunchOptions, so a push payload in the launch options finds the delegate
    // already in place.
    push->setDelegate(this);
    push->handleLaunchOptions(launchOptions);

    // 11. The social-network hook's answer is the launch's.
    return orvio::Services::socialLaunchHook()->didFinishLaunching(launchOptions);
}

void MYRAppDelegate::deepLinkAnswered(const QVariantMap &params,
                                      const std::optional<orvio::ClientError> &error)
{
    // On error the parameters are dropped, but start-up is still requested below.
    if (!error) {
        // The parameters come from outside: a bounded, escaped form of them.
        qInfo().noquote() << "in block:" << orvio::DeepLinkUrl::forLog(params);
        MYRAppController *controller = MYRAppController::sharedInstance();
        controller->setDeepLinkParams(params);
        // When the timer has already started the controller, the late parameters must be applied
        // now; otherwise they wait in the controller until start-up.
        if (m_startCalled)
            controller->readDeepLinkParamsAndShowHomeIfNeeded();
    }
    // Reached on success and on failure alike; if start-up already ran, this returns at once.
    startController();
}

void MYRAppDelegate::startController()
{
    // set_startCalled can change this flag from outside, which decides whether a later request
    // starts the controller.
    if (m_startCalled)
        return;
    MYRAppController::sharedInstance()->start();
    m_startCalled = true;
}

void MYRAppDelegate::applicationDidEnterBackground()
{
    orvio::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kAppGoesBackgroundNotification));
}

void MYRAppDelegate::applicationWillEnterForeground()
{
    orvio::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kAppGoesForegroundNotification));
}

void MYRAppDelegate::applicationDidBecomeActive()
{
    // Token renewal and badge clearing wait for the server-time answer, and run whether it
    // succeeded or failed.
    MYRAppController::sharedInstance()->getServerTime([](bool) {
        MYRUserAccessor::sharedInstance()->renewToken();
        orvio::Services::badge()->setApplicationIconBadgeNumber(0);
    });
    // Runs at once, without waiting for the server time.
    orvio::Services::socialLaunchHook()->activateApp();
}

bool MYRAppDelegate::applicationOpenURL(const QUrl &url, const QString &sourceApplication,
                                        const QVariant &annotation)
{
    // The deep-link client sees every link, but only the social hook's answer is returned.
    orvio::Services::deepLinkClient()->handleDeepLink(url);
    return orvio::Services::socialLaunchHook()->openURL(url, sourceApplication, annotation);
}

bool MYRAppDelegate::applicationContinueUserActivity(const QUrl &webpageUrl)
{
    // Redacted first, so any query or user information in the address never reaches the log.
    qInfo().noquote() << "userActivity:" << orvio::DeepLinkUrl::forLog(redacted(webpageUrl));
    return orvio::Services::deepLinkClient()->continueUserActivity(webpageUrl);
}

void MYRAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    const QByteArray &deviceToken)
{
    orvio::Services::pushNotificationClient()->registerDeviceToken(deviceToken);
}

void MYRAppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(
    const orvio::ClientError &error)
{
    orvio::Services::pushNotificationClient()->failToRegister(error);
}

void MYRAppDelegate::applicationDidReceiveRemoteNotification(const QVariantMap &payload)
{
    orvio::Services::pushNotificationClient()->handleRemoteNotification(payload);
    // Without a "url" key the payload has still gone to the push client; only the opening is
    // skipped.
    const QVariant value = payload.value(QStringLiteral("url"));
    if (!value.isValid())
        return;
    // The payload comes from outside: only a web address over https is handed to the system.
    const QUrl url =
        value.userType() == QMetaType::QUrl ? value.toUrl() : QUrl(value.toString(), QUrl::StrictMode);
    // For example, an http address or an https address without a host is logged and not opened.
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) {
        MYRSystemURLOpener::openURL(url);
        return;
    }
    qWarning().noquote() << "Push notification: not opening"
                         << (url.isValid() ? orvio::DeepLinkUrl::forLog(redacted(url))
                                           : QStringLiteral("an invalid address"));
}

void MYRAppDelegate::applicationStateChanged(Qt::ApplicationState state)
{
    // Repeats of the same state are ignored.
    const Qt::ApplicationState previous = m_state;
    if (state == previous)
        return;
    m_state = state;
    // A move from hidden to suspended stays in the background and posts nothing.
    if (isBackground(state)) {
        if (!isBackground(previous))
            applicationDidEnterBackground();
        return;
    }
    // Leaving the background posts the foreground notification before any activation: suspended to
    // active gives both, hidden to inactive only the first.
    if (isBackground(previous))
        applicationWillEnterForeground();
    if (state == Qt::ApplicationActive)
        applicationDidBecomeActive();
}

void MYRAppDelegate::followApplicationState()
{
    // Without a QGuiApplication, for example under a plain QCoreApplication, no state is followed.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    connect(application, &QGuiApplication::applicationStateChanged, this,
            &MYRAppDelegate::applicationStateChanged);
    // Applies the current state at once; since m_state starts as inactive, an already active
    // application becomes active here.
    applicationStateChanged(QGuiApplication::applicationState());
}
