/*
 * Answers mDNS-style discovery queries on a loopback UDP socket with hand-built DNS packets that
 * describe the configured devices. onReadyRead stores the asker's address, port, id and question,
 * then queues answers according to the answer mode. queueAnswers splits the device list into
 * packets of devicesPerPacket devices, and sendSome writes at most kBatch packets per event-loop
 * turn, rearming a zero-interval timer until the outbox is empty. Goodbyes, unasked announcements
 * and repeated answers reuse the last asker and do nothing before a query has arrived.
 */
#include "tests/support/FakeMdnsResponder.h"

#include <QNetworkDatagram>
#include <QSet>
#include <QUdpSocket>
#include <QtEndian>

namespace {

// Packets sent per turn of the event loop.
constexpr int kBatch = 32;

void appendName(QByteArray &out, const QString &name)
{
    // Each dot-separated label is written as a length byte followed by its UTF-8 bytes, and the
    // name ends with a zero byte; empty labels are skipped, so "a..b." gives 1 'a' 1 'b' 0.
    for (const QString &label : name.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QByteArray bytes = label.toUtf8();
        out.append(char(bytes.size()));
        out.append(bytes);
    }
    out.append('\0');
}

void appendU16(QByteArray &out, quint16 v)
{
    char b[2];
    // Written in big-endian order, as the packet format needs.
    qToBigEndian(v, b);
    out.append(b, 2);
}

void appendU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void appendRecord(QByteArray &out, const QString &name, quint16 type, quint32 ttl, const QByteArray &rdata)
{
    appendName(out, name);
    appendU16(out, type);
    // The record fields follow in the order type, class 1, TTL, rdata length, rdata.
    appendU16(out, 1);
    appendU32(out, ttl);
    appendU16(out, quint16(rdata.size()));
    out.append(rdata);
}

// A PTR question for `service`, as it stands in a message.
QByteArray questionFor(const QString &service)
{
    QByteArray out;
    appendName(out, service);
    // Name, then type 12 and the class field, with no header, so it can follow a 12-byte header
    // directly.
    appendU16(out, 12);
    appendU16(out, 0x8001);
    return out;
}

} // namespace

FakeMdnsResponder::FakeMdnsResponder(QObject *parent) : QObject(parent)
{
    // Interval 0 fires once per event-loop turn, which paces sendSome.
    m_sender.setInterval(0);
    connect(&m_sender, &QTimer::timeout, this, &FakeMdnsResponder::sendSome);
}

bool FakeMdnsResponder::start(const QHostAddress &answerFrom)
{
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeMdnsResponder::onReadyRead);
    if (!m_socket->bind(QHostAddress::LocalHost, 0))
        return false;
    // With no answer address, replies leave from the query socket; otherwise a second socket bound
    // to answerFrom sends them, so the asker sees a different source address.
    if (answerFrom.isNull()) {
        m_answerSocket = m_socket;
        return true;
    }
    m_answerSocket = new QUdpSocket(this);
    return m_answerSocket->bind(answerFrom, 0);
}

bool FakeMdnsResponder::startAsDiscoveryTarget()
{
    if (!start())
        return false;
    qputenv("ORVIO_CAST_MDNS_TARGET", QByteArray("127.0.0.1:") + QByteArray::number(port()));
    return true;
}

quint16 FakeMdnsResponder::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

QByteArray FakeMdnsResponder::answerPacket(const QList<Device> &list, quint32 ttl, quint16 id,
                                           const QByteArray &question)
{
    const QString service = QStringLiteral("_googlecast._tcp.local");
    QByteArray out;
    // The 12-byte header holds the id, the flags and four counts; the question count is 1 only
    // when question bytes are given.
    appendU16(out, id);
    appendU16(out, 0x8400); // an authoritative answer
    appendU16(out, question.isEmpty() ? 0 : 1);
    appendU16(out, quint16(list.size()));     // PTR
    appendU16(out, 0);
    // Each device adds one PTR answer plus SRV, TXT and A additional records, so 3 devices give 3
    // answers and 9 additional records.
    appendU16(out, quint16(3 * list.size())); // SRV, TXT, A
    out.append(question);

    for (const Device &device : list) {
        QByteArray ptr;
        appendName(ptr, device.id + QLatin1Char('.') + service);
        appendRecord(out, service, 12, ttl, ptr);
    }
    for (const Device &device : list) {
        const QString instance = device.id + QLatin1Char('.') + service;
        const QString host = device.id + QStringLiteral(".local");
        QByteArray srv;
        // The SRV data has two zero 16-bit fields, then the device port and the target host
        // "<id>.local".
        appendU16(srv, 0);
        appendU16(srv, 0);
        appendU16(srv, device.port);
        appendName(srv, host);
        appendRecord(out, instance, 33, ttl, srv);

        QByteArray txt;
        // The TXT data holds two length-prefixed strings, "id=<id>" and "fn=<name>".
        for (const QString &entry : {QStringLiteral("id=") + device.id, QStringLiteral("fn=") + device.name}) {
            const QByteArray bytes = entry.toUtf8();
            txt.append(char(bytes.size()));
            txt.append(bytes);
        }
        appendRecord(out, instance, 16, ttl, txt);

        QByteArray a;
        appendU32(a, QHostAddress(QHostAddress::LocalHost).toIPv4Address());
        appendRecord(out, host, 1, ttl, a);
    }
    return out;
}

void FakeMdnsResponder::queueAnswers(const QList<Device> &list, quint32 ttl, quint16 id, const QByteArray &question,
                                     QUdpSocket *from)
{
    // devicesPerPacket is clamped to 1..64; 10 devices at 4 per packet make packets of 4, 4 and 2,
    // all with the same id and question. An empty list queues nothing.
    const int perPacket = std::clamp(devicesPerPacket, 1, 64);
    for (qsizetype at = 0; at < list.size(); at += perPacket)
        m_outbox.append({from ? from : m_answerSocket, answerPacket(list.mid(at, perPacket), ttl, id, question)});
    // The first batch goes out at once; the timer sends the rest.
    sendSome();
}

void FakeMdnsResponder::sendSome()
{
    for (int i = 0; i < kBatch && !m_outbox.isEmpty(); ++i) {
        const auto [socket, packet] = m_outbox.takeFirst();
        // Every packet goes to the last asker as known when it is sent, not when it was queued.
        socket->writeDatagram(packet, m_lastAsker, m_lastAskerPort);
    }
    if (m_outbox.isEmpty())
        m_sender.stop();
    else if (!m_sender.isActive())
        m_sender.start();
}

void FakeMdnsResponder::onReadyRead()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        const QByteArray query = datagram.data();
        // Datagrams shorter than a DNS header are ignored and not counted.
        if (query.size() < 12)
            continue;
        ++questions;
        m_lastAsker = datagram.senderAddress();
        m_lastAskerPort = quint16(datagram.senderPort());
        // The id is read from the query's first two bytes.
        m_lastId = qFromBigEndian<quint16>(query.constData());
        // The scanner asks one question and nothing else: the rest is it.
        m_lastQuestion = query.mid(12);
        switch (answer) {
        case Answer::AsAsked:
            // AsAsked echoes the id and question; Unasked uses id 0 and no question; OtherId adds
            // 1 to the id, so 65535 wraps to 0; OtherQuestion keeps the id but names
            // _http._tcp.local.
            queueAnswers(devices, 120, m_lastId, m_lastQuestion);
            break;
        case Answer::Unasked:
            queueAnswers(devices, 120, 0, {});
            break;
        case Answer::OtherId:
            queueAnswers(devices, 120, quint16(m_lastId + 1), m_lastQuestion);
            break;
        case Answer::OtherQuestion:
            queueAnswers(devices, 120, m_lastId, questionFor(QStringLiteral("_http._tcp.local")));
            break;
        }
    }
}

void FakeMdnsResponder::sendGoodbye(const QStringList &deviceIds)
{
    // Nothing is sent before a query has set the asker's port.
    if (m_lastAskerPort == 0)
        return;
    const QSet<QString> leaving(deviceIds.begin(), deviceIds.end());
    QList<Device> goodbyes;
    for (const Device &device : std::as_const(devices)) {
        if (leaving.contains(device.id))
            goodbyes << device;
    }
    // TTL 0 carries the leave; ids that match no device are ignored.
    queueAnswers(goodbyes, 0, m_lastId, m_lastQuestion);
}

void FakeMdnsResponder::sendUnasked(const QList<Device> &unasked)
{
    if (m_lastAskerPort != 0)
        queueAnswers(unasked, 120, 0, {});
}

void FakeMdnsResponder::answerLastQuestion(const QList<Device> &list)
{
    // Sends through the query socket rather than m_answerSocket, even when start was given a
    // separate answer address.
    if (m_lastAskerPort != 0)
        queueAnswers(list, 120, m_lastId, m_lastQuestion, m_socket);
}
