#pragma once

#include "platform/cast/CastDevice.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QTimer>

#include <array>
#include <vector>

class QNetworkDatagram;
class QUdpSocket;

// Finds Cast receivers by asking for "_googlecast._tcp.local" over multicast
// DNS, again every `queryInterval`, and keeps the list of devices that
// answered, in the order they first answered. A device leaves the list when
// it says goodbye (a record with time-to-live 0) or when its records expire
// without a fresh answer.
//
// The question goes from a socket of its own (an ephemeral port) and asks for
// unicast answers, so the scanner needs neither port 5353 nor a multicast
// membership. The address asked is 224.0.0.251:5353 unless set otherwise (a
// test responder on loopback, or ORVIO_CAST_MDNS_TARGET="host:port").
//
// Only answers to our question from the local link are read: a response must
// come from inside the subnet of one of our interfaces (RFC 6762, 11) and
// repeat the identifier (a fresh random one per question) and the question of
// one of our last two questions, as a responder answering a one-shot query
// does (RFC 6762, 6.7). Anything else (unasked answers, answers to other
// questions, packets from routed sources) is dropped unread. The list holds
// at most kMaxDevices devices: a device that first answers when it is full is
// not listed until a listed one leaves.
class CastDeviceScanner : public QObject
{
    Q_OBJECT

public:
    // More receivers than a home or an office floor has in reach; a sheet of
    // this many names is still a list to scroll through.
    static constexpr size_t kMaxDevices = 64;

    explicit CastDeviceScanner(QObject *parent = nullptr);
    ~CastDeviceScanner() override;

    void setQueryTarget(const QHostAddress &address, quint16 port);
    void setQueryInterval(int milliseconds);
    // The links answers may come from: by default the addresses of the
    // machine's interfaces that are up, read again at each question; a test
    // gives its own (an empty list goes back to the interfaces).
    void setLocalLinks(const QList<QNetworkAddressEntry> &links);

    void startScan();
    void stopScan();
    bool isScanning() const { return m_timer.isActive(); }

    const std::vector<CastDevice> &devices() const { return m_devices; }
    CastDevice deviceWithId(const QString &deviceID) const;

signals:
    void deviceDidComeOnline(const CastDevice &device);
    void deviceDidGoOffline(const CastDevice &device);

private:
    void sendQuery();
    void readReplies();
    bool isAnswerToOurQuestion(const QNetworkDatagram &datagram) const;
    void expireDevices();
    void removeDevice(size_t index);

    QUdpSocket *m_socket = nullptr;
    QTimer m_timer;
    QHostAddress m_target;
    quint16 m_targetPort = 5353;
    std::vector<CastDevice> m_devices;
    std::vector<QDeadlineTimer> m_expiries; // parallel to m_devices
    // The identifiers of the last two questions (0: none yet).
    std::array<quint16, 2> m_queryIds{};
    QList<QNetworkAddressEntry> m_links;
    bool m_linksGiven = false;
    bool m_toldFull = false;
};
