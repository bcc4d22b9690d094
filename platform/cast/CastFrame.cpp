/*
 * Turns Cast channel messages into length-prefixed protobuf bytes and back. encode and encodeText
 * wrap a payload in a CastMessage, serialize it and put its size in front. Reader gathers socket
 * bytes, cuts them into frames by those prefixes and hands each body to decodeMessage, which
 * checks the message and parses its JSON payload. One bad prefix or body stops the Reader for
 * good, and it keeps no bytes after that.
 */
#include "platform/cast/CastFrame.h"

#include "cast_channel.pb.h"

#include <QJsonDocument>
#include <QtEndian>

namespace CastFraming {

QByteArray encode(const CastFrame &frame)
{
    // The payload object is written as compact JSON text and then passed on unchanged.
    return encodeText(frame.sourceId, frame.destinationId, frame.nameSpace,
                      QJsonDocument(frame.payload).toJson(QJsonDocument::Compact));
}

QByteArray encodeText(const QString &sourceId, const QString &destinationId, const QString &nameSpace,
                      const QByteArray &payloadText)
{
    orvio::cast::CastMessage message;
    message.set_protocol_version(orvio::cast::CastMessage::CASTV2_1_0);
    message.set_source_id(sourceId.toStdString());
    message.set_destination_id(destinationId.toStdString());
    message.set_namespace_(nameSpace.toStdString());
    message.set_payload_type(orvio::cast::CastMessage::STRING);
    message.set_payload_utf8(payloadText.toStdString());

    const std::string body = message.SerializeAsString();
    // The prefix is the body's size as four big-endian bytes, placed before the body: a 300-byte
    // body gets 00 00 01 2C.
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), bytes.data());
    bytes.append(body.data(), qsizetype(body.size()));
    return bytes;
}

std::optional<CastFrame> decodeMessage(const QByteArray &bytes)
{
    orvio::cast::CastMessage message;
    // Parsed without the library's own check, which logs every refusal: a
    // peer sending junk must not be able to fill the log.
    if (!message.ParsePartialFromArray(bytes.constData(), int(bytes.size())) || !message.IsInitialized())
        return std::nullopt;
    if (message.payload_type() != orvio::cast::CastMessage::STRING || !message.has_payload_utf8())
        return std::nullopt;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(message.payload_utf8()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;

    CastFrame frame;
    frame.sourceId = QString::fromStdString(message.source_id());
    frame.destinationId = QString::fromStdString(message.destination_id());
    frame.nameSpace = QString::fromStdString(message.namespace_());
    frame.payload = document.object();
    return frame;
}

// Complete frames are decoded in order from offset. A partial prefix or a partial body stays in
// the buffer for the next call, and the consumed bytes are removed once at the end rather than
// after each frame.
std::vector<CastFrame> Reader::feed(const QByteArray &bytes)
{
    std::vector<CastFrame> frames;
    if (m_failed)
        return frames;
    m_buffer.append(bytes);

    qsizetype offset = 0;
    while (m_buffer.size() - offset >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + offset);
        // The length is checked before waiting for the body, so a claimed 70000-byte frame fails
        // at once instead of being buffered up to that size.
        if (length > kMaxFrameSize) {
            fail(QStringLiteral("frame of %1 bytes is over the limit").arg(length));
            return frames;
        }
        if (m_buffer.size() - offset - 4 < qsizetype(length))
            break;
        auto frame = decodeMessage(m_buffer.mid(offset + 4, length));
        if (!frame) {
            fail(QStringLiteral("undecodable frame"));
            return frames;
        }
        frames.push_back(std::move(*frame));
        offset += 4 + length;
    }
    m_buffer.remove(0, offset);
    return frames;
}

void Reader::fail(const QString &why)
{
    m_failed = true;
    m_failure = why;
    m_buffer.clear();
}

} // namespace CastFraming
