/*
 * Keeps one connection flag fed by three reachability objects. The constructor subscribes to
 * change notifications from each object, starts them, and computes the flag at once. Each later
 * notification computes it again. A function-local static pointer holds the latest constructed
 * instance, so the static query can reach it. Being a QPointer, it also becomes null when that
 * object is destroyed.
 */
#include "toolkit/periphery/WJNetworkMonitor.h"

#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"

#include <QPointer>

namespace {

QPointer<WJNetworkMonitor> &sharedMonitor()
{
    static QPointer<WJNetworkMonitor> monitor;
    return monitor;
}

} // namespace

WJNetworkMonitor::WJNetworkMonitor(QObject *parent) : QObject(parent)
{
    sharedMonitor() = this;
    m_connected = false;
    m_hostReach = orvio::Reachability::reachabilityWithHostName(QString::fromLatin1(kHostName));
    m_internetReach = orvio::Reachability::reachabilityForInternetConnection();
    m_wifiReach = orvio::Reachability::reachabilityForLocalWiFi();
    auto &centre = orvio::NotificationCenter::defaultCenter();
    for (const auto *monitor : {m_hostReach.get(), m_internetReach.get(), m_wifiReach.get()}) {
        centre.addObserver(this, QString::fromLatin1(orvio::kWJNetworkReachabilityChangedNotification), monitor,
                           [this](const orvio::Notification &) { onReachabilityChanged(); });
    }
    m_hostReach->startNotifier();
    m_internetReach->startNotifier();
    m_wifiReach->startNotifier();
    // Sets the flag now, so it is right before any notification arrives.
    onReachabilityChanged();
}

WJNetworkMonitor::~WJNetworkMonitor()
{
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
    // Clears the shared slot only if no newer monitor has taken it over since.
    if (sharedMonitor() == this)
        sharedMonitor() = nullptr;
}

bool WJNetworkMonitor::hasConnection()
{
    const WJNetworkMonitor *monitor = sharedMonitor();
    return monitor && monitor->connected();
}

void WJNetworkMonitor::onReachabilityChanged()
{
    m_connected = m_internetReach->isReachable() || m_wifiReach->isReachable();
}
