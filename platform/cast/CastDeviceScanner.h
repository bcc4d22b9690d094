#pragma once

#include "platform/cast/CastDevice.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <vector>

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
class CastDeviceScanner : public QObject
{
    Q_OBJECT

public:
    explicit CastDeviceScanner(QObject *parent = nullptr);
    ~CastDeviceScanner() override;

    void setQueryTarget(const QHostAddress &address, quint16 port);
    void setQueryInterval(int milliseconds);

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
    void expireDevices();
    void removeDevice(size_t index);

    QUdpSocket *m_socket = nullptr;
    QTimer m_timer;
    QHostAddress m_target;
    quint16 m_targetPort = 5353;
    std::vector<CastDevice> m_devices;
    std::vector<QDeadlineTimer> m_expiries; // parallel to m_devices
};
