#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

namespace orvio {

// Keeps one running app per user: the first instance listens on a local
// socket, and a later launch hands its links to it and quits.
//
// The socket lives in the user's runtime folder (XDG_RUNTIME_DIR, private to
// the user) and is made accessible to the user alone, so only the same user's
// processes can send. The wire form is one encoded URL per line; a connection
// may send at most kMaxMessageBytes. What arrives is outside input: the
// receiver of urlReceived() checks it like any other link.
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;

    // `name` is a socket name or path; empty means defaultName().
    explicit SingleInstanceChannel(const QString &name = QString(), QObject *parent = nullptr);
    ~SingleInstanceChannel() override;

    // <runtime folder>/tv.orvio.client.socket
    static QString defaultName();
    QString name() const { return m_name; }

    // Starts listening. True when this process is now the running instance;
    // false when another instance answers on the socket (then use
    // sendUrls()). A socket file left behind by an instance that is gone is
    // replaced. (Two launches at the very same moment may both listen; the
    // later one then takes the socket.)
    bool listen();
    bool isListening() const;

    // Hands the URLs to the running instance. Blocks for at most `timeoutMs`
    // (a launch that is about to quit). False when no instance took them.
    bool sendUrls(const QList<QUrl> &urls, int timeoutMs = 3000) const;

signals:
    // A URL forwarded by another launch, in the order sent.
    void urlReceived(const QUrl &url);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket, bool finished);

    QString m_name;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_buffers;
};

} // namespace orvio
