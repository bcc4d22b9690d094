/*
 * Turns the state reported by a ReachabilitySource into a NetworkStatus for one of three targets
 * and posts a notification when that status changes. All monitors get one shared source:
 * SystemReachabilitySource, built lazily unless another was installed with setSharedSource. A
 * static mutex guards that source and a set of live monitor addresses, and the set lets
 * fromNotificationSender map a sender back to a monitor only while the monitor exists.
 * startNotifier records the current status and connects the source's changed signal. Each change
 * recomputes the status and posts only when it differs from the last one.
 */
#include "Reachability.h"

#include "platform/NotificationCenter.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace orvio {

namespace {

using QNI = QNetworkInformation;

// Follows QNetworkInformation, loaded by the reachability feature (the
// default backend needs a system bus that is not always there).
class SystemReachabilitySource : public ReachabilitySource
{
public:
    SystemReachabilitySource()
    {
        // Loads a backend only when none is loaded yet. Loading can fail, which leaves instance()
        // null.
        if (!QNI::instance())
            QNI::loadBackendByFeatures(QNI::Feature::Reachability);
        m_info = QNI::instance();
        // Without a backend no changed signal is emitted and both getters return Unknown, which
        // currentReachabilityStatus treats as reachable.
        if (!m_info) {
            qInfo("Reachability: no network-information backend; the network is reported as reachable");
            return;
        }
        // Reachability and medium changes both feed the single changed signal. Each monitor drops
        // the ones that leave its status unchanged.
        connect(m_info, &QNI::reachabilityChanged, this, &ReachabilitySource::changed);
        connect(m_info, &QNI::transportMediumChanged, this, &ReachabilitySource::changed);
    }

    QNI::Reachability reachability() const override
    {
        return m_info ? m_info->reachability() : QNI::Reachability::Unknown;
    }
    QNI::TransportMedium transportMedium() const override
    {
        return m_info ? m_info->transportMedium() : QNI::TransportMedium::Unknown;
    }

private:
    QNI *m_info = nullptr;
};

QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<ReachabilitySource> &installedSource()
{
    // Empty until the first sharedSource() or setSharedSource(); read and written only under
    // registryMutex.
    static std::shared_ptr<ReachabilitySource> source;
    return source;
}

QSet<const void *> &liveMonitors()
{
    // Addresses of Reachability objects between construction and destruction. They are compared,
    // never dereferenced, here.
    static QSet<const void *> monitors;
    return monitors;
}

NetworkStatus reachableKind(QNI::TransportMedium medium)
{
    // Any medium other than Cellular counts as WiFi, Unknown and Ethernet included; Ethernet gives
    // ReachableViaWiFi.
    return medium == QNI::TransportMedium::Cellular ? NetworkStatus::ReachableViaWWAN
                                                    : NetworkStatus::ReachableViaWiFi;
}

} // namespace

Reachability::Reachability(Target target, std::shared_ptr<ReachabilitySource> source, QObject *parent)
    : QObject(parent), m_target(target), m_source(std::move(source))
{
    QMutexLocker locker(&registryMutex());
    liveMonitors().insert(this);
}

Reachability::~Reachability()
{
    // Stops notifying before the address leaves the live set.
    stopNotifier();
    QMutexLocker locker(&registryMutex());
    liveMonitors().remove(this);
}

std::unique_ptr<Reachability> Reachability::reachabilityForInternetConnection()
{
    return std::make_unique<Reachability>(Target::InternetConnection, sharedSource());
}

std::unique_ptr<Reachability> Reachability::reachabilityWithHostName(const QString &)
{
    // The host name is not used: a host-name monitor applies the same online test as the internet
    // target.
    return std::make_unique<Reachability>(Target::HostName, sharedSource());
}

std::unique_ptr<Reachability> Reachability::reachabilityForLocalWiFi()
{
    return std::make_unique<Reachability>(Target::LocalWiFi, sharedSource());
}

std::shared_ptr<ReachabilitySource> Reachability::sharedSource()
{
    QMutexLocker locker(&registryMutex());
    // The first caller with nothing installed builds the system source, and later monitors share
    // it.
    if (!installedSource())
        installedSource() = std::make_shared<SystemReachabilitySource>();
    return installedSource();
}

void Reachability::setSharedSource(std::shared_ptr<ReachabilitySource> source)
{
    QMutexLocker locker(&registryMutex());
    // Only monitors created afterwards get the new source; existing ones keep the one they were
    // given.
    installedSource() = std::move(source);
}

Reachability *Reachability::fromNotificationSender(const void *sender)
{
    QMutexLocker locker(&registryMutex());
    // The lookup takes the same mutex as the destructor's removal, so an address is only cast back
    // while its monitor is in the set.
    return liveMonitors().contains(sender) ? static_cast<Reachability *>(const_cast<void *>(sender))
                                           : nullptr;
}

bool Reachability::startNotifier()
{
    // Without a source there is nothing to follow, so starting reports failure.
    if (!m_source)
        return false;
    // A second call while running neither reconnects nor resets the baseline, so no change is
    // delivered twice.
    if (!m_running) {
        // Baseline taken before connecting: the first notification comes only on a change from
        // this value.
        m_lastStatus = currentReachabilityStatus();
        m_connection =
            connect(m_source.get(), &ReachabilitySource::changed, this, &Reachability::sourceChanged);
        m_running = true;
    }
    return true;
}

void Reachability::stopNotifier()
{
    // Disconnecting a connection that was never made does nothing, so the destructor can call this
    // on a monitor that never started.
    disconnect(m_connection);
    m_running = false;
}

NetworkStatus Reachability::currentReachabilityStatus() const
{
    if (!m_source)
        return NetworkStatus::NotReachable;
    const QNI::Reachability reachability = m_source->reachability();
    const QNI::TransportMedium medium = m_source->transportMedium();
    // Unknown reachability counts as reachable over WiFi for every target, so a missing backend
    // never reports the network as down.
    if (reachability == QNI::Reachability::Unknown)
        return NetworkStatus::ReachableViaWiFi;
    switch (m_target) {
    case Target::InternetConnection:
    case Target::HostName:
        // Online over Cellular gives ReachableViaWWAN. Local or Site reachability gives
        // NotReachable for these two targets.
        return reachability == QNI::Reachability::Online ? reachableKind(medium)
                                                         : NetworkStatus::NotReachable;
    case Target::LocalWiFi:
        // Any state but Disconnected on a WiFi medium passes: Local over WiFi gives
        // ReachableViaWiFi, Online over Ethernet gives NotReachable.
        return reachability != QNI::Reachability::Disconnected && medium == QNI::TransportMedium::WiFi
                   ? NetworkStatus::ReachableViaWiFi
                   : NetworkStatus::NotReachable;
    }
    // Reached only for a Target value outside the enum's three cases.
    return NetworkStatus::NotReachable;
}

void Reachability::sourceChanged()
{
    const NetworkStatus status = currentReachabilityStatus();
    // Changed signals that leave the computed status the same post nothing.
    if (status == m_lastStatus)
        return;
    m_lastStatus = status;
    // The monitor itself is the sender, so observers can filter on one monitor or map the sender
    // back with fromNotificationSender.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kWJNetworkReachabilityChangedNotification), this);
}

} // namespace orvio
