// Following the internet connection.
#include "platform/NotificationCenter.h"
#include "shell/MYRAppController.h"

// Registers the observer before the notifier starts, so any change reported after this call
// reaches reachabilityChanged.
void MYRAppController::configureReachability()
{
    orvio::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(orvio::kWJNetworkReachabilityChangedNotification), nullptr,
        [this](const orvio::Notification &notification) { reachabilityChanged(notification.sender); });
    // Reset before the direct check below, so that check compares against the unknown state rather
    // than an earlier result.
    m_isConnected = kConnectionUnknown;
    m_reachability = orvio::Reachability::reachabilityForInternetConnection();
    m_reachability->startNotifier();
    // One check now, with no sender, so the state is known without waiting for the first change.
    reachabilityChanged(nullptr);
}

void MYRAppController::reachabilityChanged(const void *sender)
{
    // When the sender yields no monitor, the controller's own monitor is read instead; with
    // neither, nothing happens.
    orvio::Reachability *monitor = orvio::Reachability::fromNotificationSender(sender);
    if (!monitor)
        monitor = m_reachability.get();
    if (!monitor)
        return;
    const bool reachable = monitor->isReachable();
    const int state = reachable ? kConnectionReachable : kConnectionNotReachable;
    // A repeat of the current state posts nothing, so observers hear only real transitions.
    if (state == m_isConnected)
        return;
    // Stored before the post, so an observer reading isConnected() sees the new state.
    m_isConnected = state;
    orvio::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kNetworkStatusChangedNotification), nullptr,
        {{QStringLiteral("connected"), reachable}});
}
