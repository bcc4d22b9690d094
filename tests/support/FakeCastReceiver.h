#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QSslSocket;
class QTcpSocket;

// A scripted Cast receiver for tests: a TLS server on 127.0.0.1 with the
// stand-in's throw-away certificate, speaking the framed channel. It launches
// applications, answers status requests, loads media and reports a media
// status, and can be told to fail a load, refuse a launch, drop the socket,
// go silent, stall before TLS, move on while it plays, or report a status
// with broken fields. Every message it receives is kept for the test to read.
class FakeCastReceiver : public QObject
{
    Q_OBJECT

public:
    struct Received
    {
        QString sourceId;
        QString destinationId;
        QString nameSpace;
        QJsonObject payload;
        QString type() const { return payload.value(QStringLiteral("type")).toString(); }
    };

    explicit FakeCastReceiver(QObject *parent = nullptr);
    ~FakeCastReceiver() override;

    bool start();
    quint16 port() const;

    // Script.
    QString sessionId = QStringLiteral("session-1");
    QString transportId = QStringLiteral("transport-1");
    QString runningAppId;  // an application already running (for joins); empty = none
    bool refuseLaunch = false;
    bool answerLaunch = true;    // false: a LAUNCH is taken and never answered
    bool failLoad = false;
    bool answerPings = true;     // false: silent after the first ping
    bool stallBeforeTls = false; // accept the TCP connection, never start TLS, say nothing
    double mediaDuration = 180; // reported as the media's length; a LOAD with a length sets it
    double position = 0;         // reported as the media's current time
    QString playerState = QStringLiteral("PLAYING");
    QString mediaContentId;      // the address of the media loaded (set by a LOAD); reported when set
    // Seconds the position moves on with each status reported while playing
    // (a receiver playing on while the sender polls it).
    double advancePerStatus = 0;
    // A status request that does not name the media session is answered
    // without the media (session id, state and position only), as a
    // receiver may leave out what it takes the sender to know.
    bool mediaOnlyForNamedSession = false;

    // The messages received so far (heartbeats included).
    QList<Received> received;
    QList<Received> receivedOfType(const QString &type) const;
    int connectionCount() const { return m_connections; }

    // Actions on the current connection.
    void dropConnection();
    void sendMediaStatus(int requestId = 0, bool withMedia = true);
    // A media status whose status object has `fields` put over the usual ones
    // ("media" replaced as a whole when given).
    void sendMediaStatusWith(const QJsonObject &fields);
    // A media status message of this JSON text as it is (which may be no valid JSON).
    void sendMediaStatusText(const QByteArray &payloadText);
    void closeApplication(); // the application says it has gone
    // Connections accepted and held without TLS (stallBeforeTls).
    int stalledConnectionCount() const { return int(m_stalled.size()); }

signals:
    void messageReceived(const FakeCastReceiver::Received &message);

private:
    void onNewConnection();
    void onReadyRead();
    void handle(const Received &message);
    void send(const QString &destination, const QString &nameSpace, const QJsonObject &payload);
    void sendReceiverStatus(int requestId);
    QJsonObject mediaStatusObject(bool withMedia = true) const;

    class Server;
    Server *m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_stalled;
    QPointer<QSslSocket> m_socket;
    QByteArray m_buffer;
    int m_connections = 0;
    qint64 m_mediaSessionId = 0;
};
