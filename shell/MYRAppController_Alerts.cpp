// The message popup, the error shortcuts, the notification prompt and screen tracking.
#include "platform/LocalizedString.h"
#include "platform/UserDefaults.h"
#include "platform/services/Services.h"
#include "shell/MYRAppController.h"
#include "shell/MYRInstalledHook.h"
#include "shell/MYRRemoteNotifications.h"
#include "toolkit/views/WJViewFactory.h"

namespace {

// A function-local static, built on first use, holds the one installed host function shared by
// setFullScreenPlayerHost and popupHost.
MYRInstalledHook<QWidget *()> &fullScreenHost()
{
    static MYRInstalledHook<QWidget *()> host;
    return host;
}

} // namespace

void MYRAppController::setFullScreenPlayerHost(std::function<QWidget *()> host)
{
    // Each call replaces the host installed before; popupHost reads it again at every display.
    fullScreenHost().set(std::move(host));
}

// Prefers the widget from the installed full-screen host and falls back to m_window when no host
// is installed or the host returns null, so the result is null only when m_window is too.
QWidget *MYRAppController::popupHost() const
{
    // The condition tests whether the copied std::function is non-empty, so an empty hook goes
    // straight to the fallback.
    if (const std::function<QWidget *()> player = fullScreenHost().get()) {
        if (QWidget *controls = player())
            return controls;
    }
    // Over whatever the window shows: loading, account screens or main frame.
    return m_window;
}

void MYRAppController::displayAlertWithMessage(const QString &message, const QString &title)
{
    MYRAppController *controller = sharedInstance();
    // The popup is built once and reused, so later calls only swap its texts; if building fails,
    // m_errorView stays null and the next call tries again.
    if (!controller->m_errorView) {
        controller->m_errorView = WJView::viewFactory<MYRErrorView>();
        if (!controller->m_errorView) {
            qWarning("MYRAppController: the message popup could not be made");
            return;
        }
        // Placed at the origin only when created; a reused popup keeps whatever position it has.
        controller->m_errorView->move(0, 0);
    }
    MYRErrorView *popup = controller->m_errorView;
    MYRLabel::setDisplayText(popup->titleLabel(), title);
    MYRLabel::setDisplayText(popup->textLabel(), message);
    // The host is chosen anew at each call, so the same popup can show over the player controls
    // one time and over the window the next.
    QWidget *host = controller->popupHost();
    if (!host) {
        qWarning("MYRAppController: no window to show a message in");
        return;
    }
    popup->show(host);
}

void MYRAppController::showError(const QString &key)
{
    // The key and the fixed ERROR_TITLE key both pass through the localized-string lookup before
    // display.
    displayAlertWithMessage(orvio::localizedString(key),
                            orvio::localizedString(QStringLiteral("ERROR_TITLE")));
}

void MYRAppController::showUnexpectedError()
{
    showError(QStringLiteral("UNEXPECTED_ERROR"));
}

void MYRAppController::displayNotificationAlert()
{
    orvio::UserDefaults &defaults = orvio::UserDefaults::standard();
    const QString key = QString::fromLatin1(kHasShownNotificationAlertBeforeKey);
    // Once the flag is true, every later call returns here without building or showing anything.
    if (defaults.boolValue(key))
        return;
    // Written (and flushed) before anything shows: the prompt is never shown twice.
    defaults.setValue(key, true);
    defaults.synchronize();

    MYRAppController *controller = sharedInstance();
    if (!controller->m_notificationView) {
        controller->m_notificationView = WJView::viewFactory<MYRNotificationView>();
        if (!controller->m_notificationView) {
            qWarning("MYRAppController: the notification prompt could not be made");
            return;
        }
        controller->m_notificationView->move(0, 0);
        // Connected only when the prompt is created, so each close with showAlert true makes
        // exactly one permission request; controller as context drops the connection when the
        // controller goes.
        connect(controller->m_notificationView, &MYRNotificationView::closed, controller, [](bool showAlert) {
            if (showAlert)
                requestNotificationPermission();
        });
    }
    // The prompt goes over the main frame's view when there is one, otherwise over the window.
    QWidget *host = controller->m_mainViewController ? controller->m_mainViewController->view()
                                                     : static_cast<QWidget *>(controller->m_window);
    if (!host) {
        qWarning("MYRAppController: no window to show the notification prompt in");
        return;
    }
    controller->m_notificationView->show(host);
}

void MYRAppController::requestNotificationPermission()
{
    MYRRemoteNotifications::registerForRemoteNotifications();
}

void MYRAppController::trackAnalytics(const QString &screenName)
{
    orvio::Services::webAnalyticsTracker()->sendScreenView(screenName);
}
