#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

// One message of the Cast channel, as the rest of the sender sees it: who
// sends it to whom, in which namespace, and its JSON payload.
struct CastFrame
{
    QString sourceId;
    QString destinationId;
    QString nameSpace;
    QJsonObject payload;

    QString type() const { return payload.value(QStringLiteral("type")).toString(); }
};

namespace CastFraming {

// Frames larger than this are refused: a receiver's status is a few KiB, so a
// bigger length prefix can only be a broken or hostile peer.
constexpr quint32 kMaxFrameSize = 64 * 1024;

// The bytes of one frame: the length prefix and the encoded message.
QByteArray encode(const CastFrame &frame);
// The same with the payload's text as it is (JSON text, not checked).
QByteArray encodeText(const QString &sourceId, const QString &destinationId, const QString &nameSpace,
                      const QByteArray &payloadText);

// Reads frames out of the bytes of a socket as they arrive. A frame that
// cannot be decoded, or whose length is over the cap, stops the reader for
// good (`failed`): the peer is no longer trusted to be in step.
class Reader
{
public:
    // Appends bytes and returns the frames they complete, in order.
    std::vector<CastFrame> feed(const QByteArray &bytes);

    bool failed() const { return m_failed; }
    // Why the reader stopped (empty while it has not).
    QString failure() const { return m_failure; }

private:
    void fail(const QString &why);

    QByteArray m_buffer;
    bool m_failed = false;
    QString m_failure;
};

// Decodes one encoded message (without its length prefix); nothing when the
// bytes are no message, carry a binary payload, or a payload that is no JSON
// object.
std::optional<CastFrame> decodeMessage(const QByteArray &message);

} // namespace CastFraming
