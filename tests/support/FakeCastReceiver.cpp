/*
 * Runs a scripted Cast receiver behind a loopback TLS server. start loads the certificate and key;
 * each new connection replaces the current socket and clears the buffer. onReadyRead splits the
 * byte stream into length-prefixed frames, records each decoded message, emits messageReceived and
 * passes it to handle. handle dispatches on namespace and type, updates the public script fields
 * (running app, player state, position, duration) and replies through send, which picks the source
 * id by namespace. The test-side actions write to the same current socket and do nothing when
 * there is none.
 */
#include "tests/support/FakeCastReceiver.h"

#include "platform/cast/CastFrame.h"
#include "platform/cast/CastNamespaces.h"

#include <QFile>
#include <QJsonArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QtEndian>

using namespace CastNamespace;

// The TLS server, which can also take a connection and leave it without TLS.
class FakeCastReceiver::Server : public QSslServer
{
public:
    explicit Server(FakeCastReceiver *receiver) : QSslServer(receiver), m_receiver(receiver) {}

protected:
    void incomingConnection(qintptr handle) override
    {
        // With stallBeforeTls the handshake never starts: the descriptor is wrapped in a plain
        // QTcpSocket and never queued as a pending connection, so onNewConnection never sees it
        // and it simply stays open.
        if (!m_receiver->stallBeforeTls) {
            QSslServer::incomingConnection(handle);
            return;
        }
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        m_receiver->m_stalled.append(socket);
    }

private:
    FakeCastReceiver *m_receiver;
};

FakeCastReceiver::FakeCastReceiver(QObject *parent) : QObject(parent) {}

FakeCastReceiver::~FakeCastReceiver() = default;

bool FakeCastReceiver::start()
{
    QFile certFile(QStringLiteral(ORVIO_DEVSERVICE_CERT));
    QFile keyFile(QStringLiteral(ORVIO_DEVSERVICE_KEY));
    // False when either file cannot be opened; the key is read as an EC key.
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certFile.readAll()));
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    // Clients present no certificate, so peer verification is off.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);

    m_server = new Server(this);
    m_server->setSslConfiguration(config);
    connect(m_server, &QSslServer::pendingConnectionAvailable, this, &FakeCastReceiver::onNewConnection);
    // Port 0 lets the system choose a free port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeCastReceiver::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QList<FakeCastReceiver::Received> FakeCastReceiver::receivedOfType(const QString &type) const
{
    QList<Received> out;
    for (const Received &message : received) {
        if (message.type() == type)
            out.append(message);
    }
    return out;
}

void FakeCastReceiver::onNewConnection()
{
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!socket)
            continue;
        // Only one connection is served at a time: a new one aborts the previous one, and clearing
        // the buffer keeps leftover bytes of the old stream out of the new one's frames.
        if (m_socket)
            m_socket->abort();
        m_socket = socket;
        m_buffer.clear();
        ++m_connections;
        connect(socket, &QSslSocket::readyRead, this, &FakeCastReceiver::onReadyRead);
    }
}

void FakeCastReceiver::onReadyRead()
{
    if (!m_socket)
        return;
    m_buffer.append(m_socket->readAll());
    while (m_buffer.size() >= 4) {
        // Each frame is a 4-byte big-endian length followed by that many bytes; a header of 00 00
        // 00 0A needs 14 buffered bytes before decoding, and a shorter buffer waits for the next
        // readyRead.
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        if (m_buffer.size() < qsizetype(4 + length))
            break;
        const auto frame = CastFraming::decodeMessage(m_buffer.mid(4, length));
        m_buffer.remove(0, 4 + length);
        // The bytes were removed before this check, so a frame that fails to decode is skipped and
        // the stream carries on.
        if (!frame)
            continue;
        const Received message{frame->sourceId, frame->destinationId, frame->nameSpace, frame->payload};
        received.append(message);
        emit messageReceived(message);
        // The message is recorded and signalled before handle runs, so a directly connected
        // listener sees it before the scripted reply is written.
        handle(message);
    }
}

void FakeCastReceiver::handle(const Received &message)
{
    const QString type = message.type();
    // The requestId is echoed in replies; a missing one reads as 0.
    const int requestId = message.payload.value(QStringLiteral("requestId")).toInt();
    if (message.nameSpace == kHeartbeat && type == QLatin1String("PING")) {
        // With answerPings false, pings are still recorded but never answered.
        if (answerPings)
            send(message.sourceId, kHeartbeat, {{QStringLiteral("type"), QStringLiteral("PONG")}});
        return;
    }
    if (message.nameSpace == kReceiver) {
        if (type == QLatin1String("LAUNCH")) {
            // refuseLaunch takes precedence over answerLaunch, and a refused launch leaves
            // runningAppId unchanged.
            if (refuseLaunch) {
                send(message.sourceId, kReceiver,
                     {{QStringLiteral("type"), QStringLiteral("LAUNCH_ERROR")},
                      {QStringLiteral("requestId"), requestId},
                      {QStringLiteral("reason"), QStringLiteral("NOT_FOUND")}});
                return;
            }
            if (!answerLaunch)
                return;
            // The launched app becomes the running one, so the RECEIVER_STATUS lists it with
            // sessionId and transportId.
            runningAppId = message.payload.value(QStringLiteral("appId")).toString();
            sendReceiverStatus(requestId);
        } else if (type == QLatin1String("GET_STATUS")) {
            sendReceiverStatus(requestId);
        } else if (type == QLatin1String("STOP")) {
            // Clearing the app makes this and later receiver statuses list no application.
            runningAppId.clear();
            sendReceiverStatus(requestId);
        }
        return;
    }
    if (message.nameSpace == kMedia) {
        if (type == QLatin1String("LOAD")) {
            // A failed load leaves the session id, position and media fields as they were.
            if (failLoad) {
                send(message.sourceId, kMedia,
                     {{QStringLiteral("type"), QStringLiteral("LOAD_FAILED")}, {QStringLiteral("requestId"), requestId}});
                return;
            }
            // Each successful LOAD starts a new media session id: 1, then 2, and so on.
            ++m_mediaSessionId;
            position = message.payload.value(QStringLiteral("currentTime")).toDouble();
            const QJsonObject media = message.payload.value(QStringLiteral("media")).toObject();
            mediaContentId = media.value(QStringLiteral("contentId")).toString();
            // Only a positive duration replaces mediaDuration, so a LOAD without one keeps the
            // previous value.
            if (media.value(QStringLiteral("duration")).toDouble() > 0)
                mediaDuration = media.value(QStringLiteral("duration")).toDouble();
            // A missing autoplay reads as false, which gives PAUSED.
            playerState = message.payload.value(QStringLiteral("autoplay")).toBool() ? QStringLiteral("PLAYING")
                                                                                     : QStringLiteral("PAUSED");
            sendMediaStatus(requestId);
        } else if (type == QLatin1String("PLAY")) {
            playerState = QStringLiteral("PLAYING");
            sendMediaStatus(requestId);
        } else if (type == QLatin1String("PAUSE")) {
            playerState = QStringLiteral("PAUSED");
            sendMediaStatus(requestId);
        } else if (type == QLatin1String("SEEK")) {
            position = message.payload.value(QStringLiteral("currentTime")).toDouble();
            sendMediaStatus(requestId);
        } else if (type == QLatin1String("STOP")) {
            playerState = QStringLiteral("IDLE");
            sendMediaStatus(requestId);
        } else if (type == QLatin1String("GET_STATUS")) {
            // With mediaOnlyForNamedSession set, a GET_STATUS that lacks mediaSessionId is
            // answered without the media object.
            sendMediaStatus(requestId, !mediaOnlyForNamedSession
                                           || message.payload.contains(QStringLiteral("mediaSessionId")));
        }
    }
}

void FakeCastReceiver::send(const QString &destination, const QString &nameSpace, const QJsonObject &payload)
{
    if (!m_socket)
        return;
    // Media replies come from the application's transportId; replies on every other namespace come
    // from the receiver id.
    const QString source = nameSpace == kMedia ? transportId : kReceiverId;
    m_socket->write(CastFraming::encode({source, destination, nameSpace, payload}));
}

void FakeCastReceiver::sendReceiverStatus(int requestId)
{
    QJsonArray applications;
    // With nothing running, the status carries an empty applications array.
    if (!runningAppId.isEmpty()) {
        applications.append(QJsonObject{{QStringLiteral("appId"), runningAppId},
                                        {QStringLiteral("sessionId"), sessionId},
                                        {QStringLiteral("transportId"), transportId},
                                        {QStringLiteral("displayName"), QStringLiteral("Orvio TV")},
                                        {QStringLiteral("statusText"), QStringLiteral("Ready to cast")}});
    }
    send(kSenderId, kReceiver,
         {{QStringLiteral("type"), QStringLiteral("RECEIVER_STATUS")},
          {QStringLiteral("requestId"), requestId},
          {QStringLiteral("status"), QJsonObject{{QStringLiteral("applications"), applications}}}});
}

QJsonObject FakeCastReceiver::mediaStatusObject(bool withMedia) const
{
    QJsonObject status{{QStringLiteral("mediaSessionId"), m_mediaSessionId},
                       {QStringLiteral("playerState"), playerState},
                       {QStringLiteral("currentTime"), position},
                       {QStringLiteral("playbackRate"), 1}};
    if (withMedia) {
        QJsonObject media{{QStringLiteral("duration"), mediaDuration}};
        if (!mediaContentId.isEmpty())
            media.insert(QStringLiteral("contentId"), mediaContentId);
        status.insert(QStringLiteral("media"), media);
    }
    return status;
}

void FakeCastReceiver::sendMediaStatus(int requestId, bool withMedia)
{
    // The advance happens before the status is built, so it is already reported: a LOAD with
    // currentTime 10, autoplay and advancePerStatus 2 reports 12, then 14 on the next status while
    // PLAYING.
    if (playerState == QLatin1String("PLAYING"))
        position += advancePerStatus;
    send(kSenderId, kMedia,
         {{QStringLiteral("type"), QStringLiteral("MEDIA_STATUS")},
          {QStringLiteral("requestId"), requestId},
          {QStringLiteral("status"), QJsonArray{mediaStatusObject(withMedia)}}});
}

void FakeCastReceiver::sendMediaStatusWith(const QJsonObject &fields)
{
    // Unlike sendMediaStatus, this does not advance the position; each key in fields overwrites
    // the default of the same name, and the message goes out with requestId 0.
    QJsonObject status = mediaStatusObject();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        status.insert(it.key(), it.value());
    send(kSenderId, kMedia,
         {{QStringLiteral("type"), QStringLiteral("MEDIA_STATUS")},
          {QStringLiteral("requestId"), 0},
          {QStringLiteral("status"), QJsonArray{status}}});
}

void FakeCastReceiver::sendMediaStatusText(const QByteArray &payloadText)
{
    // Skips the JSON encoding, so a malformed payload reaches the client exactly as written.
    if (m_socket)
        m_socket->write(CastFraming::encodeText(transportId, kSenderId, kMedia, payloadText));
}

void FakeCastReceiver::closeApplication()
{
    if (!m_socket)
        return;
    // CLOSE goes on the connection namespace from the transport id; clearing runningAppId makes
    // later receiver statuses list no application.
    m_socket->write(CastFraming::encode(
        {transportId, kSenderId, kConnection, {{QStringLiteral("type"), QStringLiteral("CLOSE")}}}));
    runningAppId.clear();
}

void FakeCastReceiver::dropConnection()
{
    // Closes the socket at once, discarding any unwritten bytes.
    if (m_socket)
        m_socket->abort();
}
