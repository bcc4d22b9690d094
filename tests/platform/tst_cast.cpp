// The Cast sender against a scripted receiver and responder on loopback: the
// frames, the discovery answers, the connection and its application, media.
#include "platform/cast/CastDeviceManager.h"
#include "platform/cast/CastDeviceScanner.h"
#include "platform/cast/CastFrame.h"
#include "platform/cast/CastMediaChannel.h"
#include "platform/cast/CastNamespaces.h"
#include "platform/cast/MdnsMessage.h"
#include "tests/support/FakeCastReceiver.h"
#include "tests/support/FakeMdnsResponder.h"

#include <QJsonDocument>
#include <QNetworkAddressEntry>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace CastNamespace;

namespace {

// Application id passed to launchApplication and joinApplication; the receiver must echo it in the
// LAUNCH payload's appId, which launchConnectsTheApplication checks.
const QString kApp = QStringLiteral("5A7D0C93");

// Builds only the 4-byte length header of a frame, with no body, so a reader can be fed a length
// it must refuse before any message bytes arrive.
QByteArray lengthPrefix(quint32 length)
{
    // Left uninitialized because qToBigEndian writes all four bytes; for example, length 4 becomes
    // 00 00 00 04, most significant byte first.
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

} // namespace

// Each private slot is one QTest case, and every slot ending in _data supplies the rows for the
// slot of the same name without the suffix. Cases run in declaration order, each with its own
// receiver or responder, so no state carries from one case to the next.
class TestCast : public QObject
{
    Q_OBJECT

private slots:
    void framesSurviveAnySplit();
    void badFramesStopTheReader_data();
    void badFramesStopTheReader();

    void mdnsAnswerAndGoodbye();
    void mdnsMalformed_data();
    void mdnsMalformed();
    void mdnsQueryAsksForThePointerRecord();
    void mdnsResponseToOurQuestion_data();
    void mdnsResponseToOurQuestion();
    void mdnsSourceOnTheLocalLink_data();
    void mdnsSourceOnTheLocalLink();

    void scannerFollowsTheResponder();
    void scannerTakesOnlyAnswersToItsQuestion_data();
    void scannerTakesOnlyAnswersToItsQuestion();
    void scannerListsAtMostItsCap();

    void launchConnectsTheApplication();
    void joinRejoinsAStoredSession();
    void joinOfAMissingSessionFailsWith21();
    void refusedLaunchFails();
    void droppedSocketDisconnects();
    void silentReceiverTimesOut();
    void applicationClosingIsReported();
    void connectionToNothingFails();

    void mediaLoadPlayPauseSeek();
    void mediaLoadFailure();
    void mediaStatusWithAnUnusableSessionIdIsDropped_data();
    void mediaStatusWithAnUnusableSessionIdIsDropped();

private:
    // Members are destroyed in reverse declaration order, so the manager is destroyed before the
    // receiver its socket points at.
    struct Connected
    {
        std::unique_ptr<FakeCastReceiver> receiver;
        std::unique_ptr<CastDeviceManager> manager;
    };
    // Returns early with an empty manager if the receiver cannot start, and resets the manager if
    // no application connects. Callers therefore begin with QVERIFY(c.manager).
    Connected connectAndLaunch();
    // Every connection case reaches its receiver on loopback at whatever port that receiver was
    // given, under one fixed device id and name.
    static CastDevice deviceFor(const FakeCastReceiver &receiver)
    {
        return CastDevice{QStringLiteral("dev-1"), QStringLiteral("Living room"), QHostAddress(QHostAddress::LocalHost),
                          receiver.port()};
    }
};

void TestCast::framesSurviveAnySplit()
{
    // The two frames differ in namespace, destination and payload, so a reader that mixes up frame
    // boundaries fails one of the comparisons below.
    const CastFrame first{kSenderId, kReceiverId, kConnection, {{QStringLiteral("type"), QStringLiteral("CONNECT")}}};
    const CastFrame second{kSenderId, QStringLiteral("t-1"), kMedia,
                           {{QStringLiteral("type"), QStringLiteral("LOAD")}, {QStringLiteral("requestId"), 7}}};
    // Both frames sit back to back in one byte stream, so the reader has to find the second
    // frame's length prefix right after the first frame's body.
    const QByteArray bytes = CastFraming::encode(first) + CastFraming::encode(second);

    // Chunks of 1, 3 and 5 bytes split the stream inside length prefixes and inside bodies; the
    // last size feeds the whole stream in a single call.
    for (int chunk : {1, 3, 5, int(bytes.size())}) {
        CastFraming::Reader reader;
        std::vector<CastFrame> frames;
        // On the final chunk, mid returns only the bytes that remain. With chunk 5 and a 53-byte
        // stream, for example, the last call feeds 3 bytes.
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            // feed returns only the frames completed by this call, so results are collected across
            // calls and counted at the end.
            auto some = reader.feed(bytes.mid(at, chunk));
            frames.insert(frames.end(), some.begin(), some.end());
        }
        QCOMPARE(frames.size(), size_t(2));
        QCOMPARE(frames[0].nameSpace, kConnection);
        QCOMPARE(frames[0].type(), QStringLiteral("CONNECT"));
        QCOMPARE(frames[1].destinationId, QStringLiteral("t-1"));
        QCOMPARE(frames[1].payload.value(QStringLiteral("requestId")).toInt(), 7);
        // Input that is merely split must never mark the reader as failed.
        QVERIFY(!reader.failed());
    }
}

void TestCast::badFramesStopTheReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One byte over the limit checks the boundary itself, not just values that are obviously too
    // large.
    QTest::newRow("length over the cap") << lengthPrefix(CastFraming::kMaxFrameSize + 1);
    // The largest value a 32-bit length can hold, rejected before the reader tries to buffer that
    // many bytes.
    QTest::newRow("huge length") << lengthPrefix(0xFFFFFFFFu);
    // The length is within limits, but its 4 body bytes cannot be parsed as a message.
    QTest::newRow("no message") << lengthPrefix(4) + QByteArray("\xff\xff\xff\xff", 4);
    // A well-formed frame with an empty payload, used as the base for the next row.
    const QByteArray good = CastFraming::encode({kSenderId, kReceiverId, kMedia, {}});
    QByteArray notJson = good;
    // The replacement keeps the byte count, so the length prefix still matches. Only the payload's
    // kind changes, from object to array.
    notJson.replace(QByteArray("{}"), QByteArray("[]"));
    QTest::newRow("payload is no object") << notJson;
}

void TestCast::badFramesStopTheReader()
{
    QFETCH(QByteArray, bytes);
    CastFraming::Reader reader;
    // A bad frame yields no frames, and the reader records the failure.
    QVERIFY(reader.feed(bytes).empty());
    QVERIFY(reader.failed());
    // A good frame afterwards is not read: the stream is out of step.
    QVERIFY(reader.feed(CastFraming::encode({kSenderId, kReceiverId, kMedia, {}})).empty());
}

void TestCast::mdnsAnswerAndGoodbye()
{
    const FakeMdnsResponder::Device device{QStringLiteral("abc123"), QStringLiteral("Studio & Hall"), 8009};
    // The answer is parsed against the Cast service name, and each instance carries the device id,
    // the friendly name, the port, the address and the TTL.
    const Mdns::Reply reply = Mdns::parseReply(FakeMdnsResponder::answerPacket(device, 120), Mdns::kCastService);
    QVERIFY(reply.valid);
    QCOMPARE(reply.instances.size(), size_t(1));
    const Mdns::ServiceInstance &instance = reply.instances.front();
    QCOMPARE(instance.deviceId, QStringLiteral("abc123"));
    QCOMPARE(instance.friendlyName, QStringLiteral("Studio & Hall"));
    QCOMPARE(instance.port, quint16(8009));
    // The answer packet from the responder resolves the instance to the loopback address.
    QCOMPARE(instance.address, QHostAddress(QHostAddress::LocalHost));
    QCOMPARE(instance.ttl, quint32(120));

    // A TTL of 0 still parses as valid; it is the announcement that the device is leaving, which
    // the scanner turns into an offline event.
    const Mdns::Reply goodbye = Mdns::parseReply(FakeMdnsResponder::answerPacket(device, 0), Mdns::kCastService);
    QVERIFY(goodbye.valid);
    QCOMPARE(goodbye.instances.front().ttl, quint32(0));
}

void TestCast::mdnsMalformed_data()
{
    // Each row must make parseReply report invalid and return no instances, so no partial result
    // leaks out.
    QTest::addColumn<QByteArray>("packet");
    // Header of an answer with one record, then the record's name.
    const QByteArray header("\x00\x00\x84\x00\x00\x00\x00\x01\x00\x00\x00\x00", 12);
    // The zero padding makes the packet long enough that the failure can only come from the name's
    // pointer, not from the data running out.
    QTest::newRow("pointer to itself") << header + QByteArray("\xc0\x0c", 2) + QByteArray(10, '\0');
    QTest::newRow("pointer forwards") << header + QByteArray("\xc0\x20", 2) + QByteArray(40, '\0');
    QTest::newRow("two pointers in a loop")
        << header + QByteArray("\x01" "a" "\xc0\x0c", 4) + QByteArray(10, '\0');
    // The label length claims far more bytes than follow it.
    QTest::newRow("label past the end") << header + QByteArray("\x3f" "abc", 4);
    QTest::newRow("truncated header") << QByteArray("\x00\x00\x84", 3);
    QTest::newRow("record data past the end")
        << header + QByteArray("\x00\x00\x0c\x00\x01\x00\x00\x00\x78\x00\xff", 11);
    const FakeMdnsResponder::Device device{QStringLiteral("x"), QStringLiteral("y"), 1};
    // A real answer with its last 5 bytes removed, so it ends partway through a record.
    QTest::newRow("cut short") << FakeMdnsResponder::answerPacket(device, 120).chopped(5);
}

void TestCast::mdnsMalformed()
{
    QFETCH(QByteArray, packet);
    const Mdns::Reply reply = Mdns::parseReply(packet, Mdns::kCastService);
    // A malformed packet yields invalid and no instances together; instances read before the fault
    // are not kept.
    QVERIFY(!reply.valid);
    QVERIFY(reply.instances.empty());
}

void TestCast::mdnsQueryAsksForThePointerRecord()
{
    // The last argument becomes the query's identifier and shows up as the first two bytes of the
    // header checked next.
    const QByteArray query = Mdns::buildQuery(Mdns::kCastService, true, 0x4b2f);
    // The query is compared byte for byte: first the 12-byte header, then the question section.
    QCOMPARE(query.left(12), QByteArray("\x4b\x2f\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12));
    QCOMPARE(query.mid(12), QByteArray("\x0b_googlecast\x04_tcp\x05local\x00\x00\x0c\x80\x01", 28));
}

void TestCast::mdnsResponseToOurQuestion_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<int>("id"); // -1: no response to our question
    const FakeMdnsResponder::Device device{QStringLiteral("abc"), QStringLiteral("Den"), 8009};
    // Removing the 12-byte header leaves just the question section, which answerPacket then
    // repeats in a response.
    const QByteArray ours = Mdns::buildQuery(Mdns::kCastService, true, 0x4b2f).mid(12);
    // Same identifier, but a question about a different service, so the identifier alone must not
    // be enough to match.
    const QByteArray other = Mdns::buildQuery(QStringLiteral("_http._tcp.local"), true, 0x4b2f).mid(12);
    QTest::newRow("repeats our question") << FakeMdnsResponder::answerPacket(device, 120, 0x4b2f, ours) << 0x4b2f;
    QTest::newRow("no question section") << FakeMdnsResponder::answerPacket(device, 120, 0x0102) << 0x0102;
    QTest::newRow("another service's question") << FakeMdnsResponder::answerPacket(device, 120, 0x4b2f, other) << -1;
    QByteArray twoQuestions = FakeMdnsResponder::answerPacket(device, 120, 0x4b2f, ours + ours);
    // The byte at index 5 is the low byte of the header's question count, so the header now
    // announces the two questions it carries.
    twoQuestions[5] = 2;
    QTest::newRow("two questions") << twoQuestions << -1;
    QTest::newRow("a query, not a response") << Mdns::buildQuery(Mdns::kCastService, true, 0x4b2f) << -1;
    // Keeping 20 bytes leaves the 12-byte header and only 8 bytes of the question.
    QTest::newRow("question cut short") << FakeMdnsResponder::answerPacket(device, 120, 7, ours).left(20) << -1;
    QTest::newRow("header cut short") << QByteArray("\x4b\x2f\x84\x00\x00", 5) << -1;
}

// A response answers our question when it repeats the question (or has
// none); its identifier then tells which of our questions it answers.
void TestCast::mdnsResponseToOurQuestion()
{
    QFETCH(QByteArray, packet);
    QFETCH(int, id);
    const std::optional<quint16> read = Mdns::responseId(packet, Mdns::kCastService);
    // nullopt is mapped to -1 so it can be compared against the id column.
    QCOMPARE(read ? int(*read) : -1, id);
}

void TestCast::mdnsSourceOnTheLocalLink_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("onLink");
    QTest::newRow("from our subnet") << "192.168.1.23" << "192.168.1.5" << true;
    QTest::newRow("IPv4-mapped sender from our subnet") << "::ffff:192.168.1.23" << "192.168.1.5" << true;
    QTest::newRow("from the neighbouring subnet") << "192.168.2.23" << "192.168.1.5" << false;
    QTest::newRow("from a routed address") << "203.0.113.7" << "192.168.1.5" << false;
    QTest::newRow("from a routed address, destination unknown") << "203.0.113.7" << "" << false;
    QTest::newRow("sent to the mDNS group") << "203.0.113.7" << "224.0.0.251" << true;
    QTest::newRow("IPv6 link-local") << "fe80::1c2" << "fe80::2" << true;
    QTest::newRow("IPv6 routed") << "2001:db8::7" << "fe80::2" << false;
}

// RFC 6762's source address check, against an interface 192.168.1.5/24
// and an IPv6 link-local fe80::2/64.
void TestCast::mdnsSourceOnTheLocalLink()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(bool, onLink);
    // The interface list given to isFromLocalLink is a /24 IPv4 entry and a /64 IPv6 link-local
    // entry, so the subnet rows fall inside or outside these prefixes.
    QNetworkAddressEntry v4;
    v4.setIp(QHostAddress(QStringLiteral("192.168.1.5")));
    v4.setPrefixLength(24);
    QNetworkAddressEntry v6;
    v6.setIp(QHostAddress(QStringLiteral("fe80::2")));
    v6.setPrefixLength(64);
    // An IPv4-mapped source must be matched as its IPv4 form. A packet sent to the multicast group
    // is accepted whatever its source.
    QCOMPARE(Mdns::isFromLocalLink(QHostAddress(source), QHostAddress(destination), {v4, v6}), onLink);
    // With no interfaces at all, only the multicast-group destination may still pass.
    QVERIFY(!Mdns::isFromLocalLink(QHostAddress(source), QHostAddress(destination), {})
            || destination == QLatin1String("224.0.0.251"));
}

void TestCast::scannerFollowsTheResponder()
{
    FakeMdnsResponder responder;
    // The responder must be listening before the scanner sends its first question.
    QVERIFY(responder.start());
    responder.devices = {{QStringLiteral("dev-a"), QStringLiteral("Kitchen"), 9001},
                         {QStringLiteral("dev-b"), QStringLiteral("Den"), 9002}};

    CastDeviceScanner scanner;
    // Questions go straight to the responder's loopback port, so the scan does not depend on the
    // host's multicast setup.
    scanner.setQueryTarget(QHostAddress(QHostAddress::LocalHost), responder.port());
    QSignalSpy online(&scanner, &CastDeviceScanner::deviceDidComeOnline);
    QSignalSpy offline(&scanner, &CastDeviceScanner::deviceDidGoOffline);
    scanner.startScan();
    // QTRY polls while the event loop runs, giving the scanner time to send its question and read
    // both answers.
    QTRY_COMPARE(online.size(), 2);
    QCOMPARE(scanner.devices().size(), size_t(2));
    // The list keeps the order in which devices answered, so Kitchen, sent first, is at index 0.
    QCOMPARE(scanner.devices()[0].friendlyName, QStringLiteral("Kitchen"));
    QCOMPARE(scanner.devices()[1].port, quint16(9002));
    QCOMPARE(scanner.deviceWithId(QStringLiteral("dev-b")).friendlyName, QStringLiteral("Den"));

    // Answers to later questions do not announce the same devices again.
    scanner.setQueryInterval(20);
    QTRY_VERIFY(responder.questions >= 3);
    // Repeated answers refresh known devices without emitting deviceDidComeOnline again.
    QCOMPARE(online.size(), 2);

    responder.sendGoodbye(QStringLiteral("dev-a"));
    QTRY_COMPARE(offline.size(), 1);
    // The offline signal carries the CastDevice that left, so listeners do not need to look it up
    // afterwards.
    QCOMPARE(offline.first().first().value<CastDevice>().deviceID, QStringLiteral("dev-a"));
    QCOMPARE(scanner.devices().size(), size_t(1));
    // Only the device that said goodbye is removed; dev-b stays listed.
    QCOMPARE(scanner.devices()[0].deviceID, QStringLiteral("dev-b"));
}

void TestCast::scannerTakesOnlyAnswersToItsQuestion_data()
{
    using Answer = FakeMdnsResponder::Answer;
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("answerFrom");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("listed");
    // Columns: how the responder answers, the source address (empty gives a null QHostAddress),
    // how many devices it answers with, and whether those devices should end up listed.
    QTest::newRow("answer to our question") << int(Answer::AsAsked) << "" << 1 << true;
    QTest::newRow("answer from another address of the link") << int(Answer::AsAsked) << "127.0.0.2" << 1 << true;
    QTest::newRow("answer from a routed address") << int(Answer::AsAsked) << "127.0.0.9" << 1 << false;
    QTest::newRow("unasked answer") << int(Answer::Unasked) << "" << 1 << false;
    // At 16 devices per packet, 2,000 unasked answers arrive as 125 packets, and none of them may
    // add a device.
    QTest::newRow("2,000 unasked answers") << int(Answer::Unasked) << "" << 2000 << false;
    QTest::newRow("answer to another of our questions") << int(Answer::OtherId) << "" << 1 << false;
    QTest::newRow("answer to another question") << int(Answer::OtherQuestion) << "" << 1 << false;
}

// The scanner reads only answers to its own question from its own link:
// the link here is 127.0.0.0/30 (127.0.0.9 stands for a routed source).
// An answer as asked, sent after the others from the responder's own
// address, tells when the others have been read.
void TestCast::scannerTakesOnlyAnswersToItsQuestion()
{
    QFETCH(int, answer);
    QFETCH(QString, answerFrom);
    QFETCH(int, count);
    QFETCH(bool, listed);
    FakeMdnsResponder responder;
    // The answer's source address comes from the row, so the same answer can arrive from inside or
    // outside the configured link.
    QVERIFY(responder.start(QHostAddress(answerFrom)));
    responder.answer = FakeMdnsResponder::Answer(answer);
    // Splitting the devices over several packets means each packet must be checked on its own.
    responder.devicesPerPacket = 16;
    for (int i = 0; i < count; ++i)
        responder.devices << FakeMdnsResponder::Device{QStringLiteral("dev-%1").arg(i), QStringLiteral("TV %1").arg(i), 9000};

    CastDeviceScanner scanner;
    QNetworkAddressEntry link;
    link.setIp(QHostAddress(QHostAddress::LocalHost));
    link.setPrefixLength(30);
    // Replaces whatever links the scanner would otherwise use with a single /30 around the
    // loopback address, so a source just outside that prefix counts as routed.
    scanner.setLocalLinks({link});
    scanner.setQueryTarget(QHostAddress(QHostAddress::LocalHost), responder.port());
    scanner.startScan();
    // Waits until the scanner has asked and the responder has sent everything, so the control
    // answer is sent after all the others.
    QTRY_VERIFY(responder.questions >= 1 && responder.idle());
    responder.answerLastQuestion({{QStringLiteral("control"), QStringLiteral("Control"), 9100}});
    // Once the control device is listed, every earlier packet has been read, so the count below is
    // final and does not depend on timing.
    QTRY_VERIFY(!scanner.deviceWithId(QStringLiteral("control")).isNull());
    // The control device is always listed. For example, "answer to our question" with a count of 1
    // expects 2 entries, and every rejected row expects 1.
    QCOMPARE(scanner.devices().size(), size_t(listed ? count + 1 : 1));
}

// However many devices answer, the list holds at most its cap, in the
// order they first answered; a device that leaves makes room for the next.
// (A goodbye sent after the answers tells when they have been read.)
void TestCast::scannerListsAtMostItsCap()
{
    const int cap = int(CastDeviceScanner::kMaxDevices);
    FakeMdnsResponder responder;
    QVERIFY(responder.start());
    responder.devicesPerPacket = 16;
    // 36 devices beyond the cap, spread over several 16-device packets, so the cap is reached
    // partway through the answers.
    for (int i = 0; i < cap + 36; ++i)
        responder.devices << FakeMdnsResponder::Device{QStringLiteral("dev-%1").arg(i), QStringLiteral("TV %1").arg(i), 9000};
    CastDeviceScanner scanner;
    scanner.setQueryTarget(QHostAddress(QHostAddress::LocalHost), responder.port());
    QSignalSpy online(&scanner, &CastDeviceScanner::deviceDidComeOnline);
    QSignalSpy offline(&scanner, &CastDeviceScanner::deviceDidGoOffline);
    scanner.startScan();
    // The list fills up to the cap and does not grow further; the devices past the cap are
    // ignored.
    QTRY_COMPARE(scanner.devices().size(), size_t(cap));
    QTRY_VERIFY(responder.idle());
    // This goodbye is sent after all the answers, so once it is processed, every answer has been
    // read.
    responder.sendGoodbye(QStringLiteral("dev-0"));
    QTRY_COMPARE(offline.size(), 1);
    // Devices dropped at the cap never emitted deviceDidComeOnline.
    QCOMPARE(online.size(), cap);
    QCOMPARE(scanner.devices().size(), size_t(cap - 1));
    // Removing dev-0 shifts the list without reordering it, and the devices past the cap still do
    // not move into the freed place.
    QCOMPARE(scanner.devices().front().deviceID, QStringLiteral("dev-1"));
    QCOMPARE(scanner.devices().back().deviceID, QStringLiteral("dev-%1").arg(cap - 1));

    // Asked again: the one free place goes to the first device not listed.
    scanner.startScan();
    QTRY_COMPARE(scanner.devices().size(), size_t(cap));
    QTRY_VERIFY(responder.idle());
    responder.sendGoodbye(QStringLiteral("dev-1"));
    QTRY_COMPARE(offline.size(), 2);
    // dev-0 coming back counts as a new online event, which makes the total one more than the cap.
    QCOMPARE(online.size(), cap + 1);
    // A device that returns is appended at the end, not put back in its old position.
    QCOMPARE(scanner.devices().back().deviceID, QStringLiteral("dev-0"));
    // dev-cap, the first device never listed, stays out because dev-0 came first in the answers.
    QVERIFY(scanner.deviceWithId(QStringLiteral("dev-%1").arg(cap)).isNull());
}

TestCast::Connected TestCast::connectAndLaunch()
{
    Connected c;
    // The receiver is heap-allocated so the caller can own it together with the manager through
    // the returned struct.
    c.receiver = std::make_unique<FakeCastReceiver>();
    if (!c.receiver->start())
        return c;
    c.manager = std::make_unique<CastDeviceManager>(deviceFor(*c.receiver), QStringLiteral("tv.orvio.client"));
    // Spies are created before connectToDevice so a signal emitted quickly cannot be missed.
    QSignalSpy connected(c.manager.get(), &CastDeviceManager::didConnect);
    QSignalSpy app(c.manager.get(), &CastDeviceManager::didConnectToCastApplication);
    c.manager->connectToDevice();
    if (!connected.wait(5000))
        return c;
    c.manager->launchApplication(kApp);
    // An application that does not connect within 5 seconds leaves the manager null, which fails
    // the callers' check.
    if (!app.wait(5000))
        c.manager.reset();
    return c;
}

void TestCast::launchConnectsTheApplication()
{
    FakeCastReceiver receiver;
    QVERIFY(receiver.start());
    CastDeviceManager manager(deviceFor(receiver), QStringLiteral("tv.orvio.client"));
    QSignalSpy connected(&manager, &CastDeviceManager::didConnect);
    QSignalSpy app(&manager, &CastDeviceManager::didConnectToCastApplication);
    QSignalSpy status(&manager, &CastDeviceManager::didReceiveApplicationStatusText);

    manager.connectToDevice();
    QVERIFY(connected.wait(5000));
    QVERIFY(manager.isConnected());
    manager.launchApplication(kApp);
    QVERIFY(app.wait(5000));
    // The application signal carries the session id assigned by the receiver, which the manager
    // also stores.
    QCOMPARE(app.first().first().toString(), QStringLiteral("session-1"));
    QCOMPARE(manager.applicationSessionID(), QStringLiteral("session-1"));
    // The status text from the receiver's application status is reported separately through its
    // own signal.
    QCOMPARE(status.first().first().toString(), QStringLiteral("Ready to cast"));

    // Virtual connection to the receiver, the launch, then the connection to
    // the application's transport.
    QTRY_COMPARE(receiver.receivedOfType(QStringLiteral("CONNECT")).size(), 2);
    // The first CONNECT goes to the receiver itself and the second to the launched application's
    // transport id.
    const auto connects = receiver.receivedOfType(QStringLiteral("CONNECT"));
    QCOMPARE(connects[0].destinationId, kReceiverId);
    QCOMPARE(connects[1].destinationId, QStringLiteral("transport-1"));
    const auto launches = receiver.receivedOfType(QStringLiteral("LAUNCH"));
    QCOMPARE(launches.size(), 1);
    QCOMPARE(launches[0].payload.value(QStringLiteral("appId")).toString(), kApp);

    // Leaving, stopping and disconnecting send their messages in order.
    manager.leaveApplication();
    // STOP carries the session id of the running application.
    manager.stopApplication();
    manager.disconnectFromDevice();
    // The manager reports itself disconnected as soon as disconnectFromDevice returns.
    QVERIFY(!manager.isConnected());
    // QTRY is needed because the frames reach the receiver asynchronously.
    QTRY_COMPARE(receiver.receivedOfType(QStringLiteral("STOP")).size(), 1);
    QCOMPARE(receiver.receivedOfType(QStringLiteral("STOP"))[0].payload.value(QStringLiteral("sessionId")).toString(),
             QStringLiteral("session-1"));
}

void TestCast::joinRejoinsAStoredSession()
{
    FakeCastReceiver receiver;
    QVERIFY(receiver.start());
    // The receiver already reports this application running with a stored session, which is what
    // joinApplication needs.
    receiver.runningAppId = kApp;
    receiver.sessionId = QStringLiteral("stored-7");
    CastDeviceManager manager(deviceFor(receiver), QStringLiteral("tv.orvio.client"));
    QSignalSpy connected(&manager, &CastDeviceManager::didConnect);
    QSignalSpy app(&manager, &CastDeviceManager::didConnectToCastApplication);
    manager.connectToDevice();
    QVERIFY(connected.wait(5000));
    manager.joinApplication(kApp, QStringLiteral("stored-7"));
    QVERIFY(app.wait(5000));
    QCOMPARE(app.first().first().toString(), QStringLiteral("stored-7"));
    // Joining a running session connects to it without sending LAUNCH.
    QVERIFY(receiver.receivedOfType(QStringLiteral("LAUNCH")).isEmpty());
}

void TestCast::joinOfAMissingSessionFailsWith21()
{
    FakeCastReceiver receiver;
    QVERIFY(receiver.start());
    CastDeviceManager manager(deviceFor(receiver), QStringLiteral("tv.orvio.client"));
    QSignalSpy connected(&manager, &CastDeviceManager::didConnect);
    QSignalSpy failed(&manager, &CastDeviceManager::didFailToConnectToApplication);
    manager.connectToDevice();
    QVERIFY(connected.wait(5000));
    // The receiver has no session with this id, so the join must fail.
    manager.joinApplication(kApp, QStringLiteral("gone"));
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().first().value<CastError>().code, int(CastError::ApplicationNotRunning));
    // A failed join keeps the device connection open.
    QVERIFY(manager.isConnected());
}

void TestCast::refusedLaunchFails()
{
    FakeCastReceiver receiver;
    QVERIFY(receiver.start());
    // The receiver answers LAUNCH with a refusal, which the manager reports as LaunchFailed.
    receiver.refuseLaunch = true;
    CastDeviceManager manager(deviceFor(receiver), QStringLiteral("tv.orvio.client"));
    QSignalSpy connected(&manager, &CastDeviceManager::didConnect);
    QSignalSpy failed(&manager, &CastDeviceManager::didFailToConnectToApplication);
    manager.connectToDevice();
    QVERIFY(connected.wait(5000));
    manager.launchApplication(kApp);
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().first().value<CastError>().code, int(CastError::LaunchFailed));
}

void TestCast::droppedSocketDisconnects()
{
    Connected c = connectAndLaunch();
    QVERIFY(c.manager);
    QSignalSpy disconnected(c.manager.get(), &CastDeviceManager::didDisconnect);
    // The receiver closes the socket abruptly, without sending any closing message.
    c.receiver->dropConnection();
    QVERIFY(disconnected.wait(5000));
    // Exactly one disconnect is reported, even though both the socket error and the close could
    // each lead to one.
    QCOMPARE(disconnected.size(), 1);
    QVERIFY(!c.manager->isConnected());
    QCOMPARE(disconnected.first().first().value<CastError>().code, int(CastError::Network));
}

void TestCast::silentReceiverTimesOut()
{
    FakeCastReceiver receiver;
    QVERIFY(receiver.start());
    receiver.answerPings = false;
    CastDeviceManager manager(deviceFor(receiver), QStringLiteral("tv.orvio.client"));
    // A short heartbeat means the missing PONGs are noticed well within the 5-second wait.
    manager.setHeartbeatInterval(40);
    QSignalSpy connected(&manager, &CastDeviceManager::didConnect);
    QSignalSpy disconnected(&manager, &CastDeviceManager::didDisconnect);
    manager.connectToDevice();
    QVERIFY(connected.wait(5000));
    QVERIFY(disconnected.wait(5000));
    QCOMPARE(disconnected.first().first().value<CastError>().code, int(CastError::Timeout));
    // The timeout follows PINGs the receiver left unanswered, not a failure to send them.
    QVERIFY(!receiver.receivedOfType(QStringLiteral("PING")).isEmpty());
}

void TestCast::applicationClosingIsReported()
{
    Connected c = connectAndLaunch();
    QVERIFY(c.manager);
    CastMediaChannel channel;
    // Attaches the media channel to the current application session so it can send requests.
    c.manager->addChannel(&channel);
    QSignalSpy closed(c.manager.get(), &CastDeviceManager::didDisconnectFromApplication);
    c.receiver->closeApplication();
    QVERIFY(closed.wait(5000));
    QVERIFY(c.manager->isConnected());
    // Closing the application also disconnects its channels, while the device connection stays up.
    QVERIFY(!channel.isConnected());
    // A detached channel sends nothing and returns 0 instead of a request id.
    QCOMPARE(channel.requestStatus(), 0);
}

void TestCast::connectionToNothingFails()
{
    // A port nobody listens on: the connection fails, it never "disconnects".
    const CastDevice device{QStringLiteral("dev-1"), QStringLiteral("Nowhere"), QHostAddress(QHostAddress::LocalHost), 1};
    CastDeviceManager manager(device, QStringLiteral("tv.orvio.client"));
    QSignalSpy failed(&manager, &CastDeviceManager::didFailToConnect);
    QSignalSpy disconnected(&manager, &CastDeviceManager::didDisconnect);
    manager.connectToDevice();
    QVERIFY(failed.wait(5000));
    // A connection that never came up is reported only as a failure, never as a disconnect.
    QCOMPARE(disconnected.size(), 0);
}

void TestCast::mediaLoadPlayPauseSeek()
{
    Connected c = connectAndLaunch();
    QVERIFY(c.manager);
    CastMediaChannel channel;
    c.manager->addChannel(&channel);
    QSignalSpy loaded(&channel, &CastMediaChannel::didCompleteLoad);
    QSignalSpy status(&channel, &CastMediaChannel::didUpdateStatus);
    // Before any media status has arrived, the position is -1.
    QCOMPARE(channel.approximateStreamPosition(), -1.0);
    QCOMPARE(channel.play(), 0); // nothing loaded: no media session to command

    CastMediaInformation media;
    media.contentID = QStringLiteral("https://127.0.0.1/media/a.m3u8");
    media.contentType = QStringLiteral("application/x-mpegURL");
    media.streamDuration = 180;
    media.metadata.metadataType = CastMediaMetadata::TVShow;
    media.metadata.title = QStringLiteral("Morning flow");
    media.metadata.seasonNumber = 2;
    media.metadata.episodeNumber = 5;
    media.metadata.studio = QStringLiteral("Orvio TV");
    media.metadata.imageURL = QUrl(QStringLiteral("https://127.0.0.1/cover.jpg"));
    media.metadata.imageWidth = 385;
    media.metadata.imageHeight = 539;
    // Autoplay is off and playback starts at 42.5 seconds; a positive return value is the request
    // id.
    QVERIFY(channel.loadMedia(media, false, 42.5) > 0);
    QVERIFY(loaded.wait(5000));

    const auto loads = c.receiver->receivedOfType(QStringLiteral("LOAD"));
    QCOMPARE(loads.size(), 1);
    // Media requests go to the application's transport, not to the receiver.
    QCOMPARE(loads[0].destinationId, QStringLiteral("transport-1"));
    const QJsonObject load = loads[0].payload;
    QCOMPARE(load.value(QStringLiteral("autoplay")).toBool(), false);
    QCOMPARE(load.value(QStringLiteral("currentTime")).toDouble(), 42.5);
    // The expected payload shows that no stream type set gives BUFFERED, TVShow is written as
    // metadataType 2, and the image becomes a single entry in images.
    const QJsonObject expectedMedia = QJsonDocument::fromJson(R"({
        "contentId": "https://127.0.0.1/media/a.m3u8", "streamType": "BUFFERED",
        "contentType": "application/x-mpegURL", "duration": 180,
        "metadata": {"metadataType": 2, "title": "Morning flow", "studio": "Orvio TV",
                     "season": 2, "episode": 5,
                     "images": [{"url": "https://127.0.0.1/cover.jpg", "width": 385, "height": 539}]}})")
                                          .object();
    QCOMPARE(load.value(QStringLiteral("media")).toObject(), expectedMedia);

    QVERIFY(channel.mediaStatus());
    // Loading with autoplay off leaves the player paused.
    QCOMPARE(channel.mediaStatus()->playerState, int(CastMediaStatus::Paused));
    QCOMPARE(channel.mediaStatus()->streamDuration, 180.0);
    QCOMPARE(channel.approximateStreamPosition(), 42.5); // paused: it does not move on

    status.clear();
    QVERIFY(channel.play() > 0);
    QVERIFY(status.wait(5000));
    QCOMPARE(channel.mediaStatus()->playerState, int(CastMediaStatus::Playing));
    // While playing, the position is estimated from the time elapsed since the last status, so it
    // grows without any new status arriving.
    QTRY_VERIFY(channel.approximateStreamPosition() > 42.5);

    status.clear();
    QVERIFY(channel.seekToTimeInterval(170) > 0);
    QVERIFY(status.wait(5000));
    // The receiver's next status reports 179.9 seconds.
    c.receiver->position = 179.9;
    status.clear();
    QVERIFY(channel.requestStatus() > 0);
    QVERIFY(status.wait(5000));
    // 179.9 plus the time playing since that status would run past 180, so the estimate is clamped
    // to the 180-second duration.
    QTRY_COMPARE(channel.approximateStreamPosition(), 180.0); // never past the duration

    const auto seeks = c.receiver->receivedOfType(QStringLiteral("SEEK"));
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks[0].payload.value(QStringLiteral("currentTime")).toDouble(), 170.0);
    // The seek names the media session the receiver assigned at load, which is 1.
    QCOMPARE(seeks[0].payload.value(QStringLiteral("mediaSessionId")).toInt(), 1);
}

void TestCast::mediaLoadFailure()
{
    Connected c = connectAndLaunch();
    QVERIFY(c.manager);
    // The receiver fails the next LOAD, which the channel reports as MediaLoadFailed.
    c.receiver->failLoad = true;
    CastMediaChannel channel;
    c.manager->addChannel(&channel);
    QSignalSpy failed(&channel, &CastMediaChannel::didFailToLoad);
    QSignalSpy loaded(&channel, &CastMediaChannel::didCompleteLoad);
    CastMediaInformation media;
    media.contentID = QStringLiteral("https://127.0.0.1/missing.m3u8");
    // Even a request that will fail is sent and gets a request id.
    QVERIFY(channel.loadMedia(media, true, 0) > 0);
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().first().value<CastError>().code, int(CastError::MediaLoadFailed));
    QCOMPARE(loaded.size(), 0);
}

void TestCast::mediaStatusWithAnUnusableSessionIdIsDropped_data()
{
    QTest::addColumn<QJsonValue>("sessionId");
    QTest::addColumn<bool>("usable");
    // Whole numbers up to 2^53 are usable. A double holds 2^53 exactly, while 2^53 + 2 is already
    // past the range where every integer has its own value.
    QTest::newRow("a whole number") << QJsonValue(7) << true;
    QTest::newRow("2^53") << QJsonValue(9007199254740992.0) << true;
    QTest::newRow("beyond 64 bits") << QJsonValue(1e300) << false;
    QTest::newRow("beyond 2^53") << QJsonValue(9007199254740994.0) << false;
    // The remaining rows are negative, fractional or text values, none of which can be a session
    // id.
    QTest::newRow("negative") << QJsonValue(-3) << false;
    QTest::newRow("a fraction") << QJsonValue(2.5) << false;
    QTest::newRow("a text") << QJsonValue("7") << false;
}

// A status with a session id no receiver gives is dropped whole, as one with
// a broken time is: the session commanded and the position stay.
void TestCast::mediaStatusWithAnUnusableSessionIdIsDropped()
{
    QFETCH(QJsonValue, sessionId);
    QFETCH(bool, usable);
    Connected c = connectAndLaunch();
    QVERIFY(c.manager);
    CastMediaChannel channel;
    c.manager->addChannel(&channel);
    QSignalSpy loaded(&channel, &CastMediaChannel::didCompleteLoad);
    CastMediaInformation media;
    media.contentID = QStringLiteral("https://127.0.0.1/media/a.m3u8");
    media.streamDuration = 180;
    QVERIFY(channel.loadMedia(media, false, 42.5) > 0);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(channel.mediaStatus()->mediaSessionID, qint64(1));

    QSignalSpy replies(&channel, &CastMediaChannel::didReceiveStatusReply);
    // The status carries both the session id from the row and a new position of 99, so a dropped
    // status leaves both unchanged.
    c.receiver->sendMediaStatusWith(
        {{QStringLiteral("mediaSessionId"), sessionId}, {QStringLiteral("currentTime"), 99}});
    // The reply signal fires even when the status is rejected, so the checks below run only after
    // it has been handled.
    QVERIFY(replies.wait(5000));
    // A usable id replaces the session, for example 7 becomes 7. Any unusable id leaves session 1
    // from the load.
    QCOMPARE(channel.mediaStatus()->mediaSessionID, usable ? qint64(sessionId.toDouble()) : qint64(1));
    // The position moves to 99 only together with an accepted session id; otherwise it stays at
    // the loaded 42.5.
    QCOMPARE(channel.mediaStatus()->streamPosition, usable ? 99.0 : 42.5);
}

// A QCoreApplication event loop is enough for the sockets, timers and signal spies these cases
// rely on.
QTEST_GUILESS_MAIN(TestCast)
#include "tst_cast.moc"
