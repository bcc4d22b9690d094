#pragma once

#include <QNetworkInformation>
#include <QObject>

#include <memory>

namespace orvio {

// Status of a reachability monitor: not reachable (0) or one of the reachable kinds.
enum class NetworkStatus {
    NotReachable = 0,
    ReachableViaWiFi = 1, // any reachable connection other than a cellular one
    ReachableViaWWAN = 2, // a cellular connection
};

// Where monitors read the state of the network. The system source follows
// QNetworkInformation; tests install a fake that flips the state.
class ReachabilitySource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QNetworkInformation::Reachability reachability() const = 0;
    virtual QNetworkInformation::TransportMedium transportMedium() const = 0;

signals:
    // The reachability or the transport medium may have changed.
    void changed();
};

// A reachability monitor. Once its notifier runs, each change of its status
// posts kWJNetworkReachabilityChangedNotification on the default notification
// centre with the monitor as object; a report of the same status posts
// nothing. Lives on the main thread.
//
// The internet monitor (also the host monitor: the system source does not
// probe single hosts) is reachable when the network information says Online;
// the local Wi-Fi monitor when some network is there (Local, Site or Online)
// over Wi-Fi. When no network-information backend loads, the state is Unknown
// and every monitor reports ReachableViaWiFi (said once in the log), so the
// app never believes itself offline for want of a backend.
class Reachability : public QObject
{
    Q_OBJECT

public:
    enum class Target { InternetConnection, HostName, LocalWiFi };

    Reachability(Target target, std::shared_ptr<ReachabilitySource> source, QObject *parent = nullptr);
    ~Reachability() override;

    // Monitors on the shared source.
    static std::unique_ptr<Reachability> reachabilityForInternetConnection();
    static std::unique_ptr<Reachability> reachabilityWithHostName(const QString &hostName);
    static std::unique_ptr<Reachability> reachabilityForLocalWiFi();

    // The source new monitors use: the one installed by setSharedSource(),
    // else the system source (made on first use, on the main thread).
    static std::shared_ptr<ReachabilitySource> sharedSource();
    // Installs a source for monitors made from now on (tests); nullptr
    // returns to the system source.
    static void setSharedSource(std::shared_ptr<ReachabilitySource> source);

    // The live monitor that posted a notification, or nullptr when `sender`
    // is not one.
    static Reachability *fromNotificationSender(const void *sender);

    bool startNotifier();
    void stopNotifier();
    bool isNotifierRunning() const { return m_running; }

    NetworkStatus currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
    Target target() const { return m_target; }

private:
    void sourceChanged();

    Target m_target;
    std::shared_ptr<ReachabilitySource> m_source;
    QMetaObject::Connection m_connection;
    NetworkStatus m_lastStatus = NetworkStatus::NotReachable;
    bool m_running = false;
};

inline constexpr const char *kWJNetworkReachabilityChangedNotification =
    "kWJNetworkReachabilityChangedNotification";

} // namespace orvio
