#include "SingleInstanceChannel.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtDebug>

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

SingleInstanceChannel::ListenResult SingleInstanceChannel::listen()
{
    if (isListening())
        return ListenResult::Listening;
    // Asked first: listening with access options replaces an existing socket
    // file, which would take the place of a running instance.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(1000))
        return ListenResult::AnotherInstance;

    auto *server = new QLocalServer(this);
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
        return ListenResult::Failed;
    }
    // The socket file is made the user's alone once it is bound. (The
    // server's own UserAccessOption binds it in a temporary folder and moves
    // it into place; removing that folder waited on the disk for up to 5 ms
    // of every launch.) Until then it has the umask's permissions, which with
    // any usual umask leave connecting (writing) to its owner, inside a
    // runtime folder that is the user's alone anyway.
    if (!QFile::setPermissions(server->fullServerName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qWarning("SingleInstanceChannel: cannot make %s private", qPrintable(server->fullServerName()));
        delete server; // closing removes the socket file
        return ListenResult::Failed;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::acceptConnections);
    return ListenResult::Listening;
}

bool SingleInstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstanceChannel::sendUrls(const QList<QUrl> &urls, QString *failure, int timeoutMs) const
{
    const auto fail = [failure](const QString &why) {
        if (failure)
            *failure = why;
        return false;
    };
    const QByteArray message = encodeMessage(urls);
    // The running instance would drop it: not sent at all.
    if (message.size() > kMaxMessageBytes) {
        return fail(QStringLiteral("the links take %1 bytes, over the %2 a running instance accepts")
                        .arg(message.size())
                        .arg(kMaxMessageBytes));
    }

    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return fail(QStringLiteral("no running instance answered (%1)").arg(socket.errorString()));
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return fail(QStringLiteral("the running instance did not read the links (%1)").arg(socket.errorString()));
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
        socket->setReadBufferSize(kMaxMessageBytes + 1);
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
    // Never more than one byte past the limit is kept, however much the sender wrote.
    buffer += socket->read(kMaxMessageBytes + 1 - buffer.size());
    if (buffer.size() > kMaxMessageBytes) {
        qWarning("SingleInstanceChannel: a message over %lld bytes is dropped",
                 static_cast<long long>(kMaxMessageBytes));
        m_buffers.erase(it);
        socket->abort();
        return;
    }
    if (!finished)
        return;
    // The whole message has come: its links are taken, the buffer first let go
    // of (a receiver may run the event loop).
    const QList<QUrl> urls = readMessage(buffer);
    m_buffers.erase(it);
    for (const QUrl &url : urls)
        emit urlReceived(url);
}

QByteArray SingleInstanceChannel::encodeMessage(const QList<QUrl> &urls)
{
    QByteArray message;
    for (const QUrl &url : urls)
        message += url.toEncoded() + '\n';
    return message;
}

QList<QUrl> SingleInstanceChannel::readMessage(const QByteArray &message)
{
    QList<QUrl> urls;
    for (const QByteArray &line : message.split('\n')) {
        const QByteArray link = line.trimmed();
        if (!DeepLinkUrl::fitsLength(link.size())) {
            qWarning().noquote() << QStringLiteral("SingleInstanceChannel:") << DeepLinkUrl::refusal(link.size());
            continue;
        }
        const QUrl url = QUrl::fromEncoded(link, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            urls.append(url);
    }
    return urls;
}

} // namespace orvio
