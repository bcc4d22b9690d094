#pragma once

#include "platform/Reachability.h"

namespace orvio {

// A reachability source whose state the test sets; each set() announces a
// change, also when the state stays the same (as a system report may).
class FakeReachabilitySource : public ReachabilitySource
{
public:
    explicit FakeReachabilitySource(
        QNetworkInformation::Reachability reachability = QNetworkInformation::Reachability::Online,
        QNetworkInformation::TransportMedium medium = QNetworkInformation::TransportMedium::Ethernet)
        : m_reachability(reachability), m_medium(medium)
    {
    }

    QNetworkInformation::Reachability reachability() const override { return m_reachability; }
    QNetworkInformation::TransportMedium transportMedium() const override { return m_medium; }

    void set(QNetworkInformation::Reachability reachability,
             QNetworkInformation::TransportMedium medium = QNetworkInformation::TransportMedium::Ethernet)
    {
        m_reachability = reachability;
        m_medium = medium;
        emit changed();
    }

private:
    QNetworkInformation::Reachability m_reachability;
    QNetworkInformation::TransportMedium m_medium;
};

} // namespace orvio
