/*
 * Drives one TLS connection to a Cast receiver through two state machines: the device connection
 * (Disconnected, Connecting, Connected) and the application session (None, Launching, Joining,
 * Connected). connectToDevice() opens the socket, and onEncrypted() sends CONNECT and starts the
 * heartbeat. Incoming bytes pass through a CastFraming::Reader into handleFrame(), which answers
 * pings, handles CLOSE, hands RECEIVER_STATUS to handleReceiverStatus() and passes application
 * messages to the registered channels. A launch or join completes when a matching status names a
 * session, at which point connectToTransport() opens the virtual connection; otherwise the
 * application timer fails it. tearDown() resets all state and ends every failure path.
 */
#include "platform/cast/CastDeviceManager.h"

#include "platform/cast/CastChannel.h"
#include "platform/cast/CastNamespaces.h"

#include <QDebug>
#include <QJsonArray>
#include <QSslConfiguration>
#include <QSslSocket>

using namespace CastNamespace;

namespace {

// Milliseconds; with kMissedHeartbeats the default drop comes after more than 15 s of silence
// (5000 × 3).
constexpr int kDefaultHeartbeat = 5000;
constexpr int kDefaultApplicationTimeout = 20000;
constexpr int kMissedHeartbeats = 3;

// Builds the minimal payload {"type": type} that each control message starts from.
QJsonObject typed(const char *type)
{
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}};
}

} // namespace

CastDeviceManager::CastDeviceManager(const CastDevice &device, const QString &clientPackageName, QObject *parent)
    : QObject(parent), m_device(device), m_clientPackageName(clientPackageName)
{
    m_heartbeat.setInterval(kDefaultHeartbeat);
    connect(&m_heartbeat, &QTimer::timeout, this, &CastDeviceManager::onHeartbeat);
    m_applicationTimer.setSingleShot(true);
    m_applicationTimer.setInterval(kDefaultApplicationTimeout);
    // Only a launch or join still in progress reacts to this, because failApplication ignores
    // every other state, so a late timeout has no effect.
    connect(&m_applicationTimer, &QTimer::timeout, this, [this] {
        failApplication(CastError::Timeout, QStringLiteral("The receiver did not answer in time."));
    });
}

CastDeviceManager::~CastDeviceManager()
{
    // Without flush the socket is aborted, so destruction does not wait on the network; channels
    // of a connected application still get didDisconnect.
    tearDown();
}

void CastDeviceManager::setHeartbeatInterval(int milliseconds)
{
    m_heartbeat.setInterval(milliseconds);
}

void CastDeviceManager::connectToDevice()
{
    // Only from Disconnected: a second call while connecting or connected is ignored.
    if (m_state != State::Disconnected)
        return;
    if (m_device.address.isNull() || m_device.port == 0) {
        emit didFailToConnect({CastError::Network, QStringLiteral("The device has no address.")});
        return;
    }
    m_state = State::Connecting;
    // A fresh reader drops any partial frame left over from an earlier connection.
    m_reader = CastFraming::Reader();
    m_socket = new QSslSocket(this);
    // Receivers present self-signed certificates: no chain to verify here.
    // This is the only socket of the app without peer verification.
    m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(m_socket, &QSslSocket::encrypted, this, &CastDeviceManager::onEncrypted);
    connect(m_socket, &QSslSocket::readyRead, this, &CastDeviceManager::onReadyRead);
    // Both an error and a remote close lead to onSocketFailed; tearDown then detaches these
    // handlers, so a second signal from the same socket does not arrive here.
    connect(m_socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { onSocketFailed(m_socket->errorString()); });
    connect(m_socket, &QAbstractSocket::disconnected, this,
            [this] { onSocketFailed(QStringLiteral("The receiver closed the connection.")); });
    // The state stays Connecting until onEncrypted, so any failure before then is reported as
    // didFailToConnect.
    m_socket->connectToHostEncrypted(m_device.address.toString(), m_device.port);
}

void CastDeviceManager::disconnectFromDevice()
{
    // CLOSE is queued before tearDown so that the flushing path can still deliver it.
    if (m_state == State::Connected)
        send(kReceiverId, kConnection, typed("CLOSE"));
    tearDown(true);
}

void CastDeviceManager::tearDown(bool flush)
{
    m_heartbeat.stop();
    m_applicationTimer.stop();
    // Captured before the reset so that channels hear didDisconnect only if an application was
    // connected.
    const bool hadApplication = m_appState == AppState::Connected;
    m_appState = AppState::None;
    m_transportId.clear();
    m_state = State::Disconnected;
    if (m_socket) {
        QSslSocket *socket = m_socket;
        m_socket = nullptr;
        // Detaches every connection from the socket to this manager, so the socket's own close or
        // error no longer reaches onSocketFailed.
        socket->disconnect(this);
        if (flush && socket->state() == QAbstractSocket::ConnectedState) {
            // What was written last (leave, stop, close) still goes out.
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QAbstractSocket::errorOccurred, socket, &QObject::deleteLater);
            socket->setParent(nullptr);
            socket->disconnectFromHost();
        } else {
            // Without flush, abort drops unsent data at once; deleteLater is used because this can
            // run inside one of the socket's own signal handlers.
            socket->abort();
            socket->deleteLater();
        }
    }
    if (hadApplication) {
        for (const auto &channel : m_channels) {
            if (channel)
                channel->didDisconnect();
        }
    }
}

void CastDeviceManager::launchApplication(const QString &applicationID)
{
    if (m_state != State::Connected)
        return;
    // The appId is kept so that later RECEIVER_STATUS messages can be matched to this application.
    m_appId = applicationID;
    m_appState = AppState::Launching;
    m_appRequestId = nextRequestId();
    QJsonObject payload = typed("LAUNCH");
    payload.insert(QStringLiteral("appId"), applicationID);
    payload.insert(QStringLiteral("requestId"), m_appRequestId);
    send(kReceiverId, kReceiver, payload);
    // If no status names a session before the timer fires, the launch fails with Timeout.
    m_applicationTimer.start();
}

void CastDeviceManager::joinApplication(const QString &applicationID, const QString &sessionID)
{
    if (m_state != State::Connected)
        return;
    m_appId = applicationID;
    m_sessionId = sessionID;
    m_appState = AppState::Joining;
    m_appRequestId = nextRequestId();
    // Joining asks for the receiver status; handleReceiverStatus accepts only the reply that
    // carries this requestId and names the given session.
    QJsonObject payload = typed("GET_STATUS");
    payload.insert(QStringLiteral("requestId"), m_appRequestId);
    send(kReceiverId, kReceiver, payload);
    m_applicationTimer.start();
}

void CastDeviceManager::leaveApplication()
{
    // CLOSE is sent only on an open transport. m_sessionId is kept, so stopApplication() can still
    // end the session that keeps running.
    if (m_appState == AppState::Connected && !m_transportId.isEmpty())
        send(m_transportId, kConnection, typed("CLOSE"));
    m_appState = AppState::None;
    m_transportId.clear();
    m_applicationTimer.stop();
}

void CastDeviceManager::stopApplication()
{
    // Needs the session id from a launch or join; the id is cleared after sending, so a second
    // call sends nothing.
    if (m_state != State::Connected || m_sessionId.isEmpty())
        return;
    QJsonObject payload = typed("STOP");
    payload.insert(QStringLiteral("sessionId"), m_sessionId);
    payload.insert(QStringLiteral("requestId"), nextRequestId());
    send(kReceiverId, kReceiver, payload);
    m_sessionId.clear();
}

void CastDeviceManager::addChannel(CastChannel *channel)
{
    // Removing first keeps a single entry per channel, and the same pass prunes entries whose
    // channel was destroyed.
    removeChannel(channel);
    channel->m_manager = this;
    m_channels.emplace_back(channel);
}

void CastDeviceManager::removeChannel(CastChannel *channel)
{
    // QPointer becomes null when a channel is destroyed, and such entries are dropped here as
    // well.
    std::erase_if(m_channels, [channel](const QPointer<CastChannel> &c) { return !c || c == channel; });
    // The link is cleared only when it points at this manager, so a channel now owned by another
    // manager keeps its link.
    if (channel && channel->m_manager == this)
        channel->m_manager = nullptr;
}

void CastDeviceManager::send(const QString &destination, const QString &nameSpace, const QJsonObject &payload)
{
    // After tearDown the socket is null and the message is dropped without notice.
    if (!m_socket)
        return;
    // Every message goes out as one encoded frame from kSenderId to the given destination.
    m_socket->write(CastFraming::encode({kSenderId, destination, nameSpace, payload}));
}

bool CastDeviceManager::sendToApplication(const QString &nameSpace, const QJsonObject &payload)
{
    // Both the device and the application must be connected; the frame is addressed to the
    // application's transport id.
    if (m_state != State::Connected || m_appState != AppState::Connected)
        return false;
    send(m_transportId, nameSpace, payload);
    return true;
}

void CastDeviceManager::onEncrypted()
{
    QJsonObject connectPayload = typed("CONNECT");
    connectPayload.insert(QStringLiteral("origin"), QJsonObject());
    connectPayload.insert(QStringLiteral("userAgent"), m_clientPackageName);
    send(kReceiverId, kConnection, connectPayload);
    // The elapsed timer starts here, so the first heartbeat check measures silence from the
    // handshake.
    m_state = State::Connected;
    m_sinceLastMessage.start();
    m_heartbeat.start();
    emit didConnect();
}

void CastDeviceManager::onReadyRead()
{
    if (!m_socket)
        return;
    const auto frames = m_reader.feed(m_socket->readAll());
    // Any bytes count as contact for the heartbeat, even if they complete no frame.
    m_sinceLastMessage.start();
    for (const CastFrame &frame : frames) {
        if (!m_socket)
            return; // a handler ended the connection
        handleFrame(frame);
    }
    // Frames decoded before the error are still handled; a reader failure then ends the
    // connection.
    if (m_reader.failed())
        onSocketFailed(QStringLiteral("The receiver sent an unreadable message (%1).").arg(m_reader.failure()));
}

void CastDeviceManager::onSocketFailed(const QString &why)
{
    if (m_state == State::Disconnected)
        return;
    const State was = m_state;
    tearDown();
    // The code is chosen from the text: the reader-failure message built in onReadyRead contains
    // "unreadable" and gives Protocol, while the other failure texts give Network.
    const int code = why.contains(QLatin1String("unreadable")) ? CastError::Protocol : CastError::Network;
    // A failure during Connecting, before the handshake finished, is a failed connect; after it,
    // it is a disconnect.
    if (was == State::Connecting)
        emit didFailToConnect({code, why});
    else
        emit didDisconnect({code, why});
}

void CastDeviceManager::onHeartbeat()
{
    // With the defaults, 5000 ms × 3 = 15000 ms, so a silence of more than 15000 ms drops the
    // connection with Timeout. The product is computed in qint64 so that a large interval cannot
    // overflow int.
    if (m_sinceLastMessage.elapsed() > qint64(m_heartbeat.interval()) * kMissedHeartbeats) {
        // Read before tearDown, which always sets Disconnected.
        const State was = m_state;
        tearDown();
        if (was != State::Disconnected)
            emit didDisconnect({CastError::Timeout, QStringLiteral("The receiver stopped answering.")});
        return;
    }
    send(kReceiverId, kHeartbeat, typed("PING"));
}

void CastDeviceManager::handleFrame(const CastFrame &frame)
{
    if (frame.nameSpace == kHeartbeat) {
        if (frame.type() == QLatin1String("PING"))
            send(frame.sourceId, kHeartbeat, typed("PONG"));
        return;
    }
    if (frame.nameSpace == kConnection) {
        if (frame.type() == QLatin1String("CLOSE")) {
            // A CLOSE from the receiver itself ends the whole connection; one from the
            // application's transport ends only the application session.
            if (frame.sourceId == kReceiverId) {
                const State was = m_state;
                tearDown();
                if (was != State::Disconnected)
                    emit didDisconnect({CastError::Closed, QStringLiteral("The receiver closed the connection.")});
            } else if (m_appState == AppState::Connected && frame.sourceId == m_transportId) {
                dropApplication({CastError::Closed, QStringLiteral("The receiver application closed.")});
            }
        }
        return;
    }
    if (frame.nameSpace == kReceiver) {
        const QString type = frame.type();
        if (type == QLatin1String("RECEIVER_STATUS")) {
            handleReceiverStatus(frame.payload);
        } else if (type == QLatin1String("LAUNCH_ERROR") && m_appState == AppState::Launching) {
            failApplication(CastError::LaunchFailed,
                            QStringLiteral("The receiver could not launch the application (%1).")
                                .arg(frame.payload.value(QStringLiteral("reason")).toString()));
        }
        return;
    }
    // Application channels take only what the connected application sends.
    if (m_appState != AppState::Connected || frame.sourceId != m_transportId)
        return;
    // Iterates over a copy, so a handler that adds or removes channels does not disturb the loop.
    const auto channels = m_channels;
    for (const auto &channel : channels) {
        if (channel && channel->nameSpace() == frame.nameSpace)
            channel->didReceiveMessage(frame.payload);
    }
}

void CastDeviceManager::handleReceiverStatus(const QJsonObject &payload)
{
    const QJsonArray applications =
        payload.value(QStringLiteral("status")).toObject().value(QStringLiteral("applications")).toArray();
    QJsonObject ours;
    for (const QJsonValue &value : applications) {
        const QJsonObject application = value.toObject();
        // The first application with our appId is taken; if none matches, ours stays empty and so
        // does sessionId.
        if (application.value(QStringLiteral("appId")).toString() == m_appId) {
            ours = application;
            break;
        }
    }
    if (!ours.isEmpty())
        emit didReceiveApplicationStatusText(ours.value(QStringLiteral("statusText")).toString());

    const QString sessionId = ours.value(QStringLiteral("sessionId")).toString();
    switch (m_appState) {
    case AppState::Launching:
        // While launching, any status that lists our app with a session is accepted, whatever its
        // requestId.
        if (!sessionId.isEmpty())
            connectToTransport(ours);
        break;
    case AppState::Joining:
        // While joining, status messages other than the reply to our request are ignored; only
        // that reply decides.
        if (payload.value(QStringLiteral("requestId")).toInt() != m_appRequestId)
            break;
        // The reply must name the same session the caller asked to join; a different or missing
        // one fails the join.
        if (!sessionId.isEmpty() && sessionId == m_sessionId)
            connectToTransport(ours);
        else
            failApplication(CastError::ApplicationNotRunning,
                            QStringLiteral("The application session is no longer running."));
        break;
    case AppState::Connected:
        // Once connected, a status whose session differs, including one without our app (an empty
        // id), drops the application.
        if (sessionId != m_sessionId)
            dropApplication({CastError::ApplicationNotRunning, QStringLiteral("The receiver application stopped.")});
        break;
    case AppState::None:
        break;
    }
}

void CastDeviceManager::connectToTransport(const QJsonObject &application)
{
    // Stopping the timer here keeps a Timeout from firing after success.
    m_applicationTimer.stop();
    m_sessionId = application.value(QStringLiteral("sessionId")).toString();
    m_transportId = application.value(QStringLiteral("transportId")).toString();
    QJsonObject connectPayload = typed("CONNECT");
    connectPayload.insert(QStringLiteral("origin"), QJsonObject());
    // CONNECT goes to the transport id and opens the virtual connection that sendToApplication and
    // channel messages use.
    send(m_transportId, kConnection, connectPayload);
    m_appState = AppState::Connected;
    emit didConnectToCastApplication(m_sessionId);
}

void CastDeviceManager::failApplication(int code, const QString &message)
{
    // Only a pending launch or join can fail; in the idle or connected state, late timers and
    // errors are ignored.
    if (m_appState != AppState::Launching && m_appState != AppState::Joining)
        return;
    m_applicationTimer.stop();
    m_appState = AppState::None;
    emit didFailToConnectToApplication({code, message});
}

void CastDeviceManager::dropApplication(const CastError &error)
{
    // No CLOSE is sent here, unlike leaveApplication, and m_sessionId is kept.
    m_appState = AppState::None;
    m_transportId.clear();
    for (const auto &channel : m_channels) {
        if (channel)
            channel->didDisconnect();
    }
    emit didDisconnectFromApplication(error);
}
