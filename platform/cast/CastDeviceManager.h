#pragma once

#include "platform/cast/CastDevice.h"
#include "platform/cast/CastError.h"
#include "platform/cast/CastFrame.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class CastChannel;
class QSslSocket;

// The connection to one Cast receiver: a TLS socket to the address discovery
// found, the virtual connection to the receiver, the heartbeat, and launching
// or joining one receiver application whose channels (media...) ride on it.
//
// Receivers present self-signed certificates, so this socket, and only this
// one, does not verify the peer's certificate. Nothing of the viewer's
// session (token, account) is ever sent to a receiver.
//
// Every signal arrives on the thread of the manager (the GUI thread).
class CastDeviceManager : public QObject
{
    Q_OBJECT

public:
    CastDeviceManager(const CastDevice &device, const QString &clientPackageName, QObject *parent = nullptr);
    ~CastDeviceManager() override;

    CastDevice device() const { return m_device; }

    void connectToDevice();
    void disconnectFromDevice();
    bool isConnected() const { return m_state == State::Connected; }

    void launchApplication(const QString &applicationID);
    void joinApplication(const QString &applicationID, const QString &sessionID);
    // Closes the virtual connection to the application; it keeps running.
    void leaveApplication();
    // Asks the receiver to end the application session.
    void stopApplication();

    void addChannel(CastChannel *channel);
    void removeChannel(CastChannel *channel);

    QString applicationSessionID() const { return m_sessionId; }

    // A ping every interval; the connection is dropped after three intervals
    // without anything from the receiver. 5 s by default.
    void setHeartbeatInterval(int milliseconds);
    // Time a launch or join may take before it fails. 20 s by default.
    void setApplicationTimeout(int milliseconds) { m_applicationTimer.setInterval(milliseconds); }

signals:
    void didConnect();
    void didFailToConnect(const CastError &error);
    void didDisconnect(const CastError &error);
    void didConnectToCastApplication(const QString &sessionID);
    void didFailToConnectToApplication(const CastError &error);
    void didDisconnectFromApplication(const CastError &error);
    void didReceiveApplicationStatusText(const QString &statusText);

private:
    friend class CastChannel;
    // The dispatch fuzz target (fuzz/) sets the state and hands frames in past the socket.
    friend struct CastDispatchFuzzing;
    enum class State { Disconnected, Connecting, Connected };
    enum class AppState { None, Launching, Joining, Connected };

    void send(const QString &destination, const QString &nameSpace, const QJsonObject &payload);
    bool sendToApplication(const QString &nameSpace, const QJsonObject &payload);
    int nextRequestId() { return ++m_requestId; }

    void onEncrypted();
    void onReadyRead();
    void onSocketFailed(const QString &why);
    void onHeartbeat();
    void handleFrame(const CastFrame &frame);
    void handleReceiverStatus(const QJsonObject &payload);
    void connectToTransport(const QJsonObject &application);
    void failApplication(int code, const QString &message);
    void dropApplication(const CastError &error);
    void tearDown(bool flush = false);

    CastDevice m_device;
    QString m_clientPackageName;
    QSslSocket *m_socket = nullptr;
    CastFraming::Reader m_reader;
    State m_state = State::Disconnected;

    AppState m_appState = AppState::None;
    QString m_appId;
    QString m_sessionId;
    QString m_transportId;
    int m_appRequestId = 0;
    int m_requestId = 0;

    QTimer m_heartbeat;
    QTimer m_applicationTimer;
    QElapsedTimer m_sinceLastMessage;
    std::vector<QPointer<CastChannel>> m_channels;
};
