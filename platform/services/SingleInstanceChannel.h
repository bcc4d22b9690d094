#pragma once

#include "platform/services/DeepLinkUrl.h"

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
// processes can send. The wire form is one encoded URL per line, the message
// ending with the connection; a connection may send at most kMaxMessageBytes
// in all. The receiver reads the whole message before it takes any of it: a
// longer one is dropped whole and its connection closed, and a sender refuses
// to send one. A line is a link: one longer than a link may be
// (DeepLinkUrl::kMaxLinkBytes, the rule a launch applies to its own links) is
// refused before it is parsed, and the message's other links go on. What
// arrives is outside input: the receiver of urlReceived() checks it like any
// other link.
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    // Sixteen links at their longest, each with its line break.
    static constexpr qsizetype kMaxMessageBytes = 16 * (DeepLinkUrl::kMaxLinkBytes + 1);

    enum class ListenResult {
        Listening,       // this process is the running instance
        AnotherInstance, // another instance answers on the socket: hand the links to it
        Failed,          // nobody answers, and the socket cannot be made
    };

    // `name` is a socket name or path; empty means defaultName().
    explicit SingleInstanceChannel(const QString &name = QString(), QObject *parent = nullptr);
    ~SingleInstanceChannel() override;

    // <runtime folder>/tv.orvio.client.socket
    static QString defaultName();
    QString name() const { return m_name; }

    // Starts listening. A socket file left behind by an instance that is gone
    // is replaced. (Two launches at the very same moment may both listen; the
    // later one then takes the socket.)
    ListenResult listen();
    bool isListening() const;

    // Hands the URLs to the running instance. Blocks for at most `timeoutMs`
    // at each step (a launch that is about to quit). False when they were not
    // sent, with the reason in `failure`: a message over kMaxMessageBytes
    // (refused before connecting), or no instance that took it.
    bool sendUrls(const QList<QUrl> &urls, QString *failure = nullptr, int timeoutMs = 3000) const;

    // The wire form of a message, and its reading: the URLs of its lines, in
    // order, each read strictly from its encoded form; blank lines, lines over
    // DeepLinkUrl::kMaxLinkBytes (logged by their length) and lines that are
    // no valid URL are left out.
    static QByteArray encodeMessage(const QList<QUrl> &urls);
    static QList<QUrl> readMessage(const QByteArray &message);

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
