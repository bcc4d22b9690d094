#pragma once

#include <QObject>

#include <memory>

namespace orvio {
class Reachability;
}

// Whether the device has a network connection, kept by three reachability
// monitors (a web host, the internet connection, the local Wi-Fi). The most
// recently made monitor is the shared one that hasConnection() asks, until it
// is destroyed. GUI thread only.
class WJNetworkMonitor : public QObject
{
    Q_OBJECT

public:
    // The host the host monitor follows (it is never asked for the flag).
    static constexpr const char *kHostName = "www.orvio.tv";

    // Starts the monitors, becomes the shared monitor and computes the flag.
    explicit WJNetworkMonitor(QObject *parent = nullptr);
    ~WJNetworkMonitor() override;

    // connected() of the shared monitor; false when there is none.
    static bool hasConnection();

    orvio::Reachability *hostReach() const { return m_hostReach.get(); }
    orvio::Reachability *internetReach() const { return m_internetReach.get(); }
    orvio::Reachability *wifiReach() const { return m_wifiReach.get(); }
    bool connected() const { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }

    // Connected when the internet monitor reports a reachable status, else
    // when the Wi-Fi monitor does.
    void onReachabilityChanged();

private:
    std::unique_ptr<orvio::Reachability> m_hostReach;
    std::unique_ptr<orvio::Reachability> m_internetReach;
    std::unique_ptr<orvio::Reachability> m_wifiReach;
    bool m_connected = false;
};
