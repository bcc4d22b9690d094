/*
 * Builds the one-question PTR query the scanner sends and reads mDNS responses back. buildQuery
 * writes the header and the question. responseId checks that a packet is a response echoing that
 * question and returns its identifier. isFromLocalLink judges where the packet came from.
 * parseReply walks every resource record through a bounds-checked Cursor, then builds one
 * ServiceInstance per PTR for the service, taking port and host from SRV, id and name from TXT,
 * and the address from an A record of the host. A malformed part makes parseReply return a reply
 * with valid unset and no instances.
 */
#include "platform/cast/MdnsMessage.h"

#include <QHash>
#include <QtEndian>

#include <optional>

namespace Mdns {

namespace {

constexpr quint16 kTypeA = 1;
constexpr quint16 kTypePTR = 12;
constexpr quint16 kTypeTXT = 16;
constexpr quint16 kTypeSRV = 33;
constexpr quint16 kClassIN = 1;
constexpr int kMaxNameLength = 255;
// Caps the answer, authority and additional records together, so a packet cannot make the parser
// reserve space for and walk tens of thousands of records.
constexpr int kMaxRecords = 256;

// Empty labels are dropped, so a trailing or doubled dot changes nothing. Each label is cut to 63
// UTF-8 bytes, the most a length byte below 0x40 can give. The name ends with a zero byte.
void appendName(QByteArray &out, const QString &name)
{
    const QStringList labels = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (const QString &label : labels) {
        const QByteArray bytes = label.toUtf8().left(63);
        out.append(char(bytes.size()));
        out.append(bytes);
    }
    out.append('\0');
}

void appendUInt16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

// A bounds-checked cursor over the packet.
class Cursor
{
public:
    explicit Cursor(const QByteArray &packet) : m_data(packet) {}

    qsizetype position() const { return m_pos; }
    void seek(qsizetype pos) { m_pos = pos; }
    bool has(qsizetype n) const { return n >= 0 && m_pos + n <= m_data.size(); }

    std::optional<quint8> u8()
    {
        if (!has(1))
            return std::nullopt;
        return quint8(m_data[m_pos++]);
    }
    std::optional<quint16> u16()
    {
        if (!has(2))
            return std::nullopt;
        const quint16 v = qFromBigEndian<quint16>(m_data.constData() + m_pos);
        m_pos += 2;
        return v;
    }
    std::optional<quint32> u32()
    {
        if (!has(4))
            return std::nullopt;
        const quint32 v = qFromBigEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    QByteArray bytes(qsizetype n)
    {
        const QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    const QByteArray &data() const { return m_data; }

    // A possibly compressed name. Each pointer must go to an earlier offset
    // than the label that holds it, so following pointers always ends.
    std::optional<QString> name()
    {
        // Follows labels from the cursor's position. resumeAt remembers the byte after the first
        // pointer, because that is where the cursor continues once the labels have been read
        // elsewhere in the packet.
        QStringList labels;
        qsizetype pos = m_pos;
        qsizetype resumeAt = -1;
        // The bound starts at the name's own offset and drops to each target, so every jump must
        // land lower than the one before: a name at 40 may point to 12, but from 12 only below 12.
        qsizetype lowestJumpTarget = m_pos;
        int length = 0;
        for (;;) {
            if (pos >= m_data.size())
                return std::nullopt;
            const quint8 len = quint8(m_data[pos]);
            if (len == 0) {
                ++pos;
                break;
            }
            if ((len & 0xC0) == 0xC0) {
                if (pos + 1 >= m_data.size())
                    return std::nullopt;
                const qsizetype target = ((len & 0x3F) << 8) | quint8(m_data[pos + 1]);
                if (target >= lowestJumpTarget)
                    return std::nullopt; // forwards or to itself: a loop
                if (resumeAt < 0)
                    resumeAt = pos + 2;
                lowestJumpTarget = target;
                pos = target;
                continue;
            }
            if ((len & 0xC0) != 0)
                return std::nullopt; // reserved label kinds
            if (pos + 1 + len > m_data.size())
                return std::nullopt;
            // Each label counts its length byte too, and pointers add nothing, so the 255 limit is
            // on the name as read, not as stored.
            length += len + 1;
            if (length > kMaxNameLength)
                return std::nullopt;
            labels.append(QString::fromUtf8(m_data.constData() + pos + 1, len));
            pos += 1 + len;
        }
        m_pos = resumeAt >= 0 ? resumeAt : pos;
        return labels.join(QLatin1Char('.'));
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

struct Record
{
    QString name;
    quint16 type = 0;
    quint32 ttl = 0;
    qsizetype rdataStart = 0;
    quint16 rdataLength = 0;
};

// Each TXT entry is a length byte followed by that many bytes. An entry that runs past the end
// stops the reading, keeping the entries before it. Keys are lowercased, entries with no '=' or an
// empty key are skipped, and a repeated key keeps its last value.
QHash<QString, QString> readTxt(const QByteArray &rdata)
{
    QHash<QString, QString> entries;
    qsizetype pos = 0;
    while (pos < rdata.size()) {
        const int len = quint8(rdata[pos]);
        if (pos + 1 + len > rdata.size())
            break;
        const QString entry = QString::fromUtf8(rdata.constData() + pos + 1, len);
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            entries.insert(entry.left(eq).toLower(), entry.mid(eq + 1));
        pos += 1 + len;
    }
    return entries;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray buildQuery(const QString &service, bool unicastResponse, quint16 id)
{
    QByteArray out;
    appendUInt16(out, id);
    appendUInt16(out, 0); // flags: a standard query
    appendUInt16(out, 1); // one question
    appendUInt16(out, 0);
    appendUInt16(out, 0);
    appendUInt16(out, 0);
    appendName(out, service);
    appendUInt16(out, kTypePTR);
    // The top class bit asks responders to answer by unicast, so the reply comes back to the port
    // of the asking socket.
    appendUInt16(out, quint16(kClassIN | (unicastResponse ? 0x8000 : 0)));
    return out;
}

// Accepts only a response with at most one question. A response with no question still yields its
// identifier; one with a question must repeat the PTR question for the service, with the name
// compared without regard to case.
std::optional<quint16> responseId(const QByteArray &packet, const QString &service)
{
    Cursor cursor(packet);
    const auto id = cursor.u16();
    const auto flags = cursor.u16();
    const auto qdcount = cursor.u16();
    if (!id || !flags || !qdcount || !cursor.has(6))
        return std::nullopt;
    if (!(*flags & 0x8000) || *qdcount > 1)
        return std::nullopt; // a query, or more than the one question we ask
    // The answer, authority and additional counts only need to be present, so the cursor jumps
    // past the 12-byte header.
    cursor.seek(12);
    if (*qdcount == 1) {
        const auto name = cursor.name();
        const auto type = cursor.u16();
        const auto klass = cursor.u16();
        // The top bit of the class is the unicast-response bit of the question.
        if (!name || !type || !klass || !sameName(*name, service) || *type != kTypePTR
            || (*klass & 0x7FFF) != kClassIN)
            return std::nullopt;
    }
    return *id;
}

bool isFromLocalLink(const QHostAddress &source, const QHostAddress &destination,
                     const QList<QNetworkAddressEntry> &links)
{
    static const QHostAddress groupV4(QStringLiteral("224.0.0.251"));
    static const QHostAddress groupV6(QStringLiteral("ff02::fb"));
    // A packet sent to an mDNS group address arrived by link-local multicast, so it counts as
    // local whatever its source.
    if (!destination.isNull() && (destination.isEqual(groupV4) || destination.isEqual(groupV6)))
        return true;
    if (source.isNull())
        return false;
    // An IPv4 sender may be reported as an IPv4-mapped IPv6 address.
    bool isV4 = false;
    const quint32 v4 = source.toIPv4Address(&isV4);
    const QHostAddress from = isV4 ? QHostAddress(v4) : source;
    for (const QNetworkAddressEntry &link : links) {
        // Entries without a known prefix length are skipped, and only an address of the same
        // family can fall inside a link's subnet.
        if (link.prefixLength() >= 0 && link.ip().protocol() == from.protocol()
            && from.isInSubnet(link.ip(), link.prefixLength()))
            return true;
    }
    return false;
}

Reply parseReply(const QByteArray &packet, const QString &service)
{
    Reply reply;
    Cursor cursor(packet);
    const auto id = cursor.u16();
    const auto flags = cursor.u16();
    const auto qdcount = cursor.u16();
    const auto ancount = cursor.u16();
    const auto nscount = cursor.u16();
    const auto arcount = cursor.u16();
    if (!id || !flags || !qdcount || !ancount || !nscount || !arcount)
        return reply;
    if (!(*flags & 0x8000))
        return reply; // a question, not an answer

    for (int i = 0; i < *qdcount; ++i) {
        if (!cursor.name() || !cursor.has(4))
            return reply;
        cursor.seek(cursor.position() + 4);
    }

    // Summed in int, so three counts of 65535 cannot wrap before the cap is checked.
    const int total = int(*ancount) + int(*nscount) + int(*arcount);
    if (total > kMaxRecords)
        return reply;
    std::vector<Record> records;
    records.reserve(size_t(total));
    for (int i = 0; i < total; ++i) {
        Record record;
        const auto name = cursor.name();
        const auto type = cursor.u16();
        const auto klass = cursor.u16();
        const auto ttl = cursor.u32();
        const auto rdlength = cursor.u16();
        // The record's data must lie fully inside the packet before its start and length are kept
        // for the passes below.
        if (!name || !type || !klass || !ttl || !rdlength || !cursor.has(*rdlength))
            return reply;
        record.name = *name;
        record.type = *type;
        record.ttl = *ttl;
        record.rdataStart = cursor.position();
        record.rdataLength = *rdlength;
        cursor.seek(cursor.position() + *rdlength);
        records.push_back(record);
    }

    // PTR records name the instances; SRV, TXT and A records fill them in.
    for (const Record &ptr : records) {
        if (ptr.type != kTypePTR || !sameName(ptr.name, service))
            continue;
        Cursor rdata(packet);
        rdata.seek(ptr.rdataStart);
        const auto instanceName = rdata.name();
        // The instance name must end inside the PTR record's data. A name that runs over spoils
        // the whole reply, not just this instance.
        if (!instanceName || rdata.position() > ptr.rdataStart + ptr.rdataLength)
            return Reply{};
        ServiceInstance instance;
        instance.instanceName = *instanceName;
        instance.ttl = ptr.ttl;
        reply.instances.push_back(instance);
    }

    for (ServiceInstance &instance : reply.instances) {
        for (const Record &record : records) {
            if (!sameName(record.name, instance.instanceName))
                continue;
            // Seven bytes is the smallest SRV data: priority, weight and port at two bytes each,
            // plus a one-byte root name. A later SRV or TXT record for the same instance
            // overwrites an earlier one.
            if (record.type == kTypeSRV && record.rdataLength >= 7) {
                Cursor rdata(packet);
                rdata.seek(record.rdataStart + 4); // priority, weight
                const auto port = rdata.u16();
                const auto target = rdata.name();
                if (!port || !target)
                    return Reply{};
                instance.port = *port;
                instance.host = *target;
            } else if (record.type == kTypeTXT) {
                const auto entries = readTxt(packet.mid(record.rdataStart, record.rdataLength));
                instance.deviceId = entries.value(QStringLiteral("id"));
                instance.friendlyName = entries.value(QStringLiteral("fn"));
            }
        }
        // Without an SRV target there is no host to match A records against, so the instance gets
        // no address.
        if (instance.host.isEmpty())
            continue;
        for (const Record &record : records) {
            // Only four-byte A records are read. If several match the host, the last one in the
            // packet wins.
            if (record.type == kTypeA && record.rdataLength == 4 && sameName(record.name, instance.host))
                instance.address = QHostAddress(qFromBigEndian<quint32>(packet.constData() + record.rdataStart));
        }
    }
    reply.valid = true;
    return reply;
}

} // namespace Mdns
