#include "platform/cast/CastDeviceScanner.h"

#include "platform/cast/MdnsMessage.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QUdpSocket>

#include <algorithm>

namespace {

// Milliseconds between questions; together with the 120 s cap on a device's lifetime, a silent
// device leaves the list within about 130 s while the scan runs.
constexpr int kDefaultQueryInterval = 10000;
// A record's time-to-live is trusted up to this long; a device that stops
// answering leaves the list after at most this.
constexpr quint32 kMaxTtlSeconds = 120;

// The addresses of the interfaces that are up, with their prefixes.
QList<QNetworkAddressEntry> localLinks()
{
    QList<QNetworkAddressEntry> links;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags().testFlag(QNetworkInterface::IsUp))
            links += interface.addressEntries();
    }
    return links;
}

} // namespace

CastDeviceScanner::CastDeviceScanner(QObject *parent)
    : QObject(parent), m_target(QStringLiteral("224.0.0.251"))
{
    m_timer.setInterval(kDefaultQueryInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        expireDevices();
        sendQuery();
    });

    const QString target = qEnvironmentVariable("ORVIO_CAST_MDNS_TARGET");
    const qsizetype colon = target.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        const QHostAddress address(target.left(colon));
        bool ok = false;
        const uint port = target.mid(colon + 1).toUInt(&ok);
        if (!address.isNull() && ok && port > 0 && port < 65536)
            setQueryTarget(address, quint16(port));
    }
}

CastDeviceScanner::~CastDeviceScanner() = default;

void CastDeviceScanner::setQueryTarget(const QHostAddress &address, quint16 port)
{
    m_target = address;
    m_targetPort = port;
}

void CastDeviceScanner::setQueryInterval(int milliseconds)
{
    m_timer.setInterval(milliseconds);
}

void CastDeviceScanner::startScan()
{
    // The socket is created once and reused across stop and start; a loopback target binds to
    // localhost and any other to all IPv4 interfaces, on a port the system picks.
    if (!m_socket) {
        m_socket = new QUdpSocket(this);
        const QHostAddress local = m_target.isLoopback() ? QHostAddress(QHostAddress::LocalHost)
                                                         : QHostAddress(QHostAddress::AnyIPv4);
        if (!m_socket->bind(local, 0)) {
            qWarning().noquote() << "Cast discovery: cannot open a socket:" << m_socket->errorString();
            return;
        }
        connect(m_socket, &QUdpSocket::readyRead, this, &CastDeviceScanner::readReplies);
    }
    m_timer.start();
    sendQuery();
}

void CastDeviceScanner::stopScan()
{
    // Stopping keeps the socket and the device list: late replies are still read, and nothing
    // expires until the scan restarts.
    m_timer.stop();
}

CastDevice CastDeviceScanner::deviceWithId(const QString &deviceID) const
{
    for (const CastDevice &device : m_devices) {
        if (device.deviceID == deviceID)
            return device;
    }
    return {};
}

void CastDeviceScanner::setLocalLinks(const QList<QNetworkAddressEntry> &links)
{
    // An empty list returns to reading the interfaces afresh before every question.
    m_linksGiven = !links.isEmpty();
    m_links = links;
}

void CastDeviceScanner::sendQuery()
{
    if (!m_socket)
        return;
    if (!m_linksGiven)
        m_links = localLinks();
    // A fresh identifier for each question; the one before still counts for
    // its late answers.
    quint16 id = 0;
    // Draws from 1..65535 and avoids the previous id, so the two kept ids differ and neither is 0
    // once a question has gone out.
    while (id == 0 || id == m_queryIds[0])
        id = quint16(QRandomGenerator::global()->bounded(1, 65536));
    // The newest id goes into slot 0 and the previous one into slot 1; older ids drop out.
    m_queryIds = {id, m_queryIds[0]};
    m_socket->writeDatagram(Mdns::buildQuery(Mdns::kCastService, true, id), m_target, m_targetPort);
}

bool CastDeviceScanner::isAnswerToOurQuestion(const QNetworkDatagram &datagram) const
{
    if (!Mdns::isFromLocalLink(datagram.senderAddress(), datagram.destinationAddress(), m_links))
        return false;
    const std::optional<quint16> id = Mdns::responseId(datagram.data(), Mdns::kCastService);
    // An answer must come from a local link and carry a non-zero id that matches one of the two
    // latest questions.
    return id && *id != 0 && std::find(m_queryIds.begin(), m_queryIds.end(), *id) != m_queryIds.end();
}

void CastDeviceScanner::readReplies()
{
    while (m_socket->hasPendingDatagrams()) {
        // At most 9000 bytes are read from each datagram.
        const QNetworkDatagram datagram = m_socket->receiveDatagram(9000);
        if (!isAnswerToOurQuestion(datagram))
            continue;
        const Mdns::Reply reply = Mdns::parseReply(datagram.data(), Mdns::kCastService);
        if (!reply.valid)
            continue;
        for (const Mdns::ServiceInstance &instance : reply.instances) {
            if (instance.deviceId.isEmpty())
                continue;
            auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                      [&](const CastDevice &d) { return d.deviceID == instance.deviceId; });
            // A TTL of 0 announces that the device is leaving, so it is removed at once.
            if (instance.ttl == 0) {
                if (found != m_devices.end())
                    removeDevice(size_t(found - m_devices.begin()));
                continue;
            }
            // The TTL is capped: a record with TTL 4500 expires after 120 s, and one with TTL 60
            // after 60 s.
            const QDeadlineTimer expiry(std::chrono::seconds(std::min(instance.ttl, kMaxTtlSeconds)));
            if (found != m_devices.end()) {
                // A known device only has its expiry refreshed; its address, port and name are not
                // updated from later answers.
                m_expiries[size_t(found - m_devices.begin())] = expiry;
                continue;
            }
            // Without an address and port there is nothing to connect to yet:
            // wait for an answer that carries them.
            if (instance.address.isNull() || instance.port == 0)
                continue;
            // When the list is full, new devices are skipped, and the notice is logged once until
            // a removal frees a place.
            if (m_devices.size() >= kMaxDevices) {
                if (!m_toldFull)
                    qInfo().noquote() << "Cast discovery: the device list is full;" << kMaxDevices
                                      << "devices are listed, further ones wait for a place";
                m_toldFull = true;
                continue;
            }
            CastDevice device;
            device.deviceID = instance.deviceId;
            device.friendlyName = instance.friendlyName.isEmpty() ? instance.deviceId : instance.friendlyName;
            device.address = instance.address;
            device.port = instance.port;
            m_devices.push_back(device);
            m_expiries.push_back(expiry);
            emit deviceDidComeOnline(device);
        }
    }
}

void CastDeviceScanner::expireDevices()
{
    // Walking backwards keeps the indices still to visit valid when removeDevice erases an
    // element.
    for (size_t i = m_devices.size(); i-- > 0;) {
        if (m_expiries[i].hasExpired())
            removeDevice(i);
    }
}

void CastDeviceScanner::removeDevice(size_t index)
{
    // Copied before the erase so that the signal carries the removed device.
    const CastDevice device = m_devices[index];
    m_devices.erase(m_devices.begin() + qsizetype(index));
    m_expiries.erase(m_expiries.begin() + qsizetype(index));
    // A freed place re-arms the one-time full notice.
    m_toldFull = false;
    emit deviceDidGoOffline(device);
}
