#include "SingleInstanceChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <utility>

namespace orvio {

SingleInstanceChannel::SingleInstanceChannel(const QString &name, QObject *parent)
    : QObject(parent), m_name(name.isEmpty() ? defaultName() : name)
{
}

SingleInstanceChannel::~SingleInstanceChannel() = default;

QString SingleInstanceChannel::defaultName()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/tv.orvio.client.socket");
}

bool SingleInstanceChannel::listen()
{
    if (isListening())
        return true;
    // Asked first: listening with access options replaces an existing socket
    // file, which would take the place of a running instance.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(1000))
        return false; // another instance answers

    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = server->listen(m_name);
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered: a socket file left behind by an instance that ended.
        QLocalServer::removeServer(m_name);
        listening = server->listen(m_name);
    }
    if (!listening) {
        qWarning("SingleInstanceChannel: cannot listen on %s (%s)", qPrintable(m_name),
                 qPrintable(server->errorString()));
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::acceptConnections);
    return true;
}

bool SingleInstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstanceChannel::sendUrls(const QList<QUrl> &urls, int timeoutMs) const
{
    QByteArray message;
    for (const QUrl &url : urls)
        message += url.toEncoded() + '\n';
    if (message.size() > kMaxMessageBytes)
        return false;

    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

void SingleInstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket, false); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readFrom(socket, true);
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Data and the disconnection may have arrived before the connections above.
        readFrom(socket, socket->state() == QLocalSocket::UnconnectedState);
    }
}

void SingleInstanceChannel::readFrom(QLocalSocket *socket, bool finished)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    QByteArray &buffer = it.value();
    buffer += socket->readAll();
    if (buffer.size() > kMaxMessageBytes) {
        qWarning("SingleInstanceChannel: a message over %lld bytes is dropped",
                 static_cast<long long>(kMaxMessageBytes));
        m_buffers.erase(it);
        socket->abort();
        return;
    }
    QList<QByteArray> lines;
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        lines.append(buffer.left(end));
        buffer.remove(0, end + 1);
    }
    if (finished) {
        lines.append(buffer);
        buffer.clear();
    }
    // Emitted after the buffer is settled: a receiver may run the event loop.
    for (const QByteArray &line : std::as_const(lines)) {
        const QUrl url = QUrl::fromEncoded(line.trimmed(), QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            emit urlReceived(url);
    }
}

} // namespace orvio
