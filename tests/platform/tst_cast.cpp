// The Cast sender against a scripted receiver and responder on loopback: the
// frames, the discovery answers, the connection and its application, media.
#include "platform/cast/CastDeviceManager.h"
#include "platform/cast/CastDeviceScanner.h"
#include "platform/cast/CastFrame.h"
#include "platform/cast/CastMediaChannel.h"
#include "platform/cast/CastNamespaces.h"
#include "platform/cast/MdnsMessage.h"
#include "tests/support/FakeCastReceiver.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace CastNamespace;

namespace {

const QString kApp = QStringLiteral("5A7D0C93");

QByteArray lengthPrefix(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

} // namespace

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

    void scannerFollowsTheResponder();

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
    struct Connected
    {
        std::unique_ptr<FakeCastReceiver> receiver;
        std::unique_ptr<CastDeviceManager> manager;
    };
    Connected connectAndLaunch();
    static CastDevice deviceFor(const FakeCastReceiver &receiver)
    {
        return CastDevice{QStringLiteral("dev-1"), QStringLiteral("Living room"), QHostAddress(QHostAddress::LocalHost),
                          receiver.port()};
    }
};

void TestCast::framesSurviveAnySplit()
{
    const CastFrame first{kSenderId, kReceiverId, kConnection, {{QStringLiteral("type"), QStringLiteral("CONNECT")}}};
    const CastFrame second{kSenderId, QStringLiteral("t-1"), kMedia,
                           {{QStringLiteral("type"), QStringLiteral("LOAD")}, {QStringLiteral("requestId"), 7}}};
    const QByteArray bytes = CastFraming::encode(first) + CastFraming::encode(second);

    for (int chunk : {1, 3, 5, int(bytes.size())}) {
        CastFraming::Reader reader;
        std::vector<CastFrame> frames;
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            auto some = reader.feed(bytes.mid(at, chunk));
            frames.insert(frames.end(), some.begin(), some.end());
        }
        QCOMPARE(frames.size(), size_t(2));
        QCOMPARE(frames[0].nameSpace, kConnection);
        QCOMPARE(frames[0].type(), QStringLiteral("CONNECT"));
        QCOMPARE(frames[1].destinationId, QStringLiteral("t-1"));
        QCOMPARE(frames[1].payload.value(QStringLiteral("requestId")).toInt(), 7);
        QVERIFY(!reader.failed());
    }
}

void TestCast::badFramesStopTheReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("length over the cap") << lengthPrefix(CastFraming::kMaxFrameSize + 1);
    QTest::newRow("huge length") << lengthPrefix(0xFFFFFFFFu);
    QTest::newRow("no message") << lengthPrefix(4) + QByteArray("\xff\xff\xff\xff", 4);
    const QByteArray good = CastFraming::encode({kSenderId, kReceiverId, kMedia, {}});
    QByteArray notJson = good;
    notJson.replace(QByteArray("{}"), QByteArray("[]"));
    QTest::newRow("payload is no object") << notJson;
}

void TestCast::badFramesStopTheReader()
{
    QFETCH(QByteArray, bytes);
    CastFraming::Reader reader;
    QVERIFY(reader.feed(bytes).empty());
    QVERIFY(reader.failed());
    // A good frame afterwards is not read: the stream is out of step.
    QVERIFY(reader.feed(CastFraming::encode({kSenderId, kReceiverId, kMedia, {}})).empty());
}

void TestCast::mdnsAnswerAndGoodbye()
{
    const FakeMdnsResponder::Device device{QStringLiteral("abc123"), QStringLiteral("Studio & Hall"), 8009};
    const Mdns::Reply reply = Mdns::parseReply(FakeMdnsResponder::answerPacket(device, 120), Mdns::kCastService);
    QVERIFY(reply.valid);
    QCOMPARE(reply.instances.size(), size_t(1));
    const Mdns::ServiceInstance &instance = reply.instances.front();
    QCOMPARE(instance.deviceId, QStringLiteral("abc123"));
    QCOMPARE(instance.friendlyName, QStringLiteral("Studio & Hall"));
    QCOMPARE(instance.port, quint16(8009));
    QCOMPARE(instance.address, QHostAddress(QHostAddress::LocalHost));
    QCOMPARE(instance.ttl, quint32(120));

    const Mdns::Reply goodbye = Mdns::parseReply(FakeMdnsResponder::answerPacket(device, 0), Mdns::kCastService);
    QVERIFY(goodbye.valid);
    QCOMPARE(goodbye.instances.front().ttl, quint32(0));
}

void TestCast::mdnsMalformed_data()
{
    QTest::addColumn<QByteArray>("packet");
    // Header of an answer with one record, then the record's name.
    const QByteArray header("\x00\x00\x84\x00\x00\x00\x00\x01\x00\x00\x00\x00", 12);
    QTest::newRow("pointer to itself") << header + QByteArray("\xc0\x0c", 2) + QByteArray(10, '\0');
    QTest::newRow("pointer forwards") << header + QByteArray("\xc0\x20", 2) + QByteArray(40, '\0');
    QTest::newRow("two pointers in a loop")
        << header + QByteArray("\x01" "a" "\xc0\x0c", 4) + QByteArray(10, '\0');
    QTest::newRow("label past the end") << header + QByteArray("\x3f" "abc", 4);
    QTest::newRow("truncated header") << QByteArray("\x00\x00\x84", 3);
    QTest::newRow("record data past the end")
        << header + QByteArray("\x00\x00\x0c\x00\x01\x00\x00\x00\x78\x00\xff", 11);
    const FakeMdnsResponder::Device device{QStringLiteral("x"), QStringLiteral("y"), 1};
    QTest::newRow("cut short") << FakeMdnsResponder::answerPacket(device, 120).chopped(5);
}

void TestCast::mdnsMalformed()
{
    QFETCH(QByteArray, packet);
    const Mdns::Reply reply = Mdns::parseReply(packet, Mdns::kCastService);
    QVERIFY(!reply.valid);
    QVERIFY(reply.instances.empty());
}

void TestCast::mdnsQueryAsksForThePointerRecord()
{
    const QByteArray query = Mdns::buildQuery(Mdns::kCastService, true);
    QCOMPARE(query.left(12), QByteArray("\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12));
    QCOMPARE(query.mid(12), QByteArray("\x0b_googlecast\x04_tcp\x05local\x00\x00\x0c\x80\x01", 28));
}

void TestCast::scannerFollowsTheResponder()
{
    FakeMdnsResponder responder;
    QVERIFY(responder.start());
    responder.devices = {{QStringLiteral("dev-a"), QStringLiteral("Kitchen"), 9001},
                         {QStringLiteral("dev-b"), QStringLiteral("Den"), 9002}};

    CastDeviceScanner scanner;
    scanner.setQueryTarget(QHostAddress(QHostAddress::LocalHost), responder.port());
    QSignalSpy online(&scanner, &CastDeviceScanner::deviceDidComeOnline);
    QSignalSpy offline(&scanner, &CastDeviceScanner::deviceDidGoOffline);
    scanner.startScan();
    QTRY_COMPARE(online.size(), 2);
    QCOMPARE(scanner.devices().size(), size_t(2));
    QCOMPARE(scanner.devices()[0].friendlyName, QStringLiteral("Kitchen"));
    QCOMPARE(scanner.devices()[1].port, quint16(9002));
    QCOMPARE(scanner.deviceWithId(QStringLiteral("dev-b")).friendlyName, QStringLiteral("Den"));

    // Answers to later questions do not announce the same devices again.
    scanner.setQueryInterval(20);
    QTRY_VERIFY(responder.questions >= 3);
    QCOMPARE(online.size(), 2);

    responder.sendGoodbye(QStringLiteral("dev-a"));
    QTRY_COMPARE(offline.size(), 1);
    QCOMPARE(offline.first().first().value<CastDevice>().deviceID, QStringLiteral("dev-a"));
    QCOMPARE(scanner.devices().size(), size_t(1));
    QCOMPARE(scanner.devices()[0].deviceID, QStringLiteral("dev-b"));
}

TestCast::Connected TestCast::connectAndLaunch()
{
    Connected c;
    c.receiver = std::make_unique<FakeCastReceiver>();
    if (!c.receiver->start())
        return c;
    c.manager = std::make_unique<CastDeviceManager>(deviceFor(*c.receiver), QStringLiteral("tv.orvio.client"));
    QSignalSpy connected(c.manager.get(), &CastDeviceManager::didConnect);
    QSignalSpy app(c.manager.get(), &CastDeviceManager::didConnectToCastApplication);
    c.manager->connectToDevice();
    if (!connected.wait(5000))
        return c;
    c.manager->launchApplication(kApp);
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
    QCOMPARE(app.first().first().toString(), QStringLiteral("session-1"));
    QCOMPARE(manager.applicationSessionID(), QStringLiteral("session-1"));
    QCOMPARE(status.first().first().toString(), QStringLiteral("Ready to cast"));

    // Virtual connection to the receiver, the launch, then the connection to
    // the application's transport.
    QTRY_COMPARE(receiver.receivedOfType(QStringLiteral("CONNECT")).size(), 2);
    const auto connects = receiver.receivedOfType(QStringLiteral("CONNECT"));
    QCOMPARE(connects[0].destinationId, kReceiverId);
    QCOMPARE(connects[1].destinationId, QStringLiteral("transport-1"));
    const auto launches = receiver.receivedOfType(QStringLiteral("LAUNCH"));
    QCOMPARE(launches.size(), 1);
    QCOMPARE(launches[0].payload.value(QStringLiteral("appId")).toString(), kApp);

    // Leaving, stopping and disconnecting send their messages in order.
    manager.leaveApplication();
    manager.stopApplication();
    manager.disconnectFromDevice();
    QVERIFY(!manager.isConnected());
    QTRY_COMPARE(receiver.receivedOfType(QStringLiteral("STOP")).size(), 1);
    QCOMPARE(receiver.receivedOfType(QStringLiteral("STOP"))[0].payload.value(QStringLiteral("sessionId")).toString(),
             QStringLiteral("session-1"));
}

void TestCast::joinRejoinsAStoredSession()
{
    FakeCastReceiver receiver;
    QVERIFY(receiver.start());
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
    manager.joinApplication(kApp, QStringLiteral("gone"));
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().first().value<CastError>().code, int(CastError::ApplicationNotRunning));
    QVERIFY(manager.isConnected());
}

void TestCast::refusedLaunchFails()
{
    FakeCastReceiver receiver;
    QVERIFY(receiver.start());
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
    c.receiver->dropConnection();
    QVERIFY(disconnected.wait(5000));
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
    manager.setHeartbeatInterval(40);
    QSignalSpy connected(&manager, &CastDeviceManager::didConnect);
    QSignalSpy disconnected(&manager, &CastDeviceManager::didDisconnect);
    manager.connectToDevice();
    QVERIFY(connected.wait(5000));
    QVERIFY(disconnected.wait(5000));
    QCOMPARE(disconnected.first().first().value<CastError>().code, int(CastError::Timeout));
    QVERIFY(!receiver.receivedOfType(QStringLiteral("PING")).isEmpty());
}

void TestCast::applicationClosingIsReported()
{
    Connected c = connectAndLaunch();
    QVERIFY(c.manager);
    CastMediaChannel channel;
    c.manager->addChannel(&channel);
    QSignalSpy closed(c.manager.get(), &CastDeviceManager::didDisconnectFromApplication);
    c.receiver->closeApplication();
    QVERIFY(closed.wait(5000));
    QVERIFY(c.manager->isConnected());
    QVERIFY(!channel.isConnected());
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
    QVERIFY(channel.loadMedia(media, false, 42.5) > 0);
    QVERIFY(loaded.wait(5000));

    const auto loads = c.receiver->receivedOfType(QStringLiteral("LOAD"));
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads[0].destinationId, QStringLiteral("transport-1"));
    const QJsonObject load = loads[0].payload;
    QCOMPARE(load.value(QStringLiteral("autoplay")).toBool(), false);
    QCOMPARE(load.value(QStringLiteral("currentTime")).toDouble(), 42.5);
    const QJsonObject expectedMedia = QJsonDocument::fromJson(R"({
        "contentId": "https://127.0.0.1/media/a.m3u8", "streamType": "BUFFERED",
        "contentType": "application/x-mpegURL", "duration": 180,
        "metadata": {"metadataType": 2, "title": "Morning flow", "studio": "Orvio TV",
                     "season": 2, "episode": 5,
                     "images": [{"url": "https://127.0.0.1/cover.jpg", "width": 385, "height": 539}]}})")
                                          .object();
    QCOMPARE(load.value(QStringLiteral("media")).toObject(), expectedMedia);

    QVERIFY(channel.mediaStatus());
    QCOMPARE(channel.mediaStatus()->playerState, int(CastMediaStatus::Paused));
    QCOMPARE(channel.mediaStatus()->streamDuration, 180.0);
    QCOMPARE(channel.approximateStreamPosition(), 42.5); // paused: it does not move on

    status.clear();
    QVERIFY(channel.play() > 0);
    QVERIFY(status.wait(5000));
    QCOMPARE(channel.mediaStatus()->playerState, int(CastMediaStatus::Playing));
    QTRY_VERIFY(channel.approximateStreamPosition() > 42.5);

    status.clear();
    QVERIFY(channel.seekToTimeInterval(170) > 0);
    QVERIFY(status.wait(5000));
    c.receiver->position = 179.9;
    status.clear();
    QVERIFY(channel.requestStatus() > 0);
    QVERIFY(status.wait(5000));
    QTRY_COMPARE(channel.approximateStreamPosition(), 180.0); // never past the duration

    const auto seeks = c.receiver->receivedOfType(QStringLiteral("SEEK"));
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks[0].payload.value(QStringLiteral("currentTime")).toDouble(), 170.0);
    QCOMPARE(seeks[0].payload.value(QStringLiteral("mediaSessionId")).toInt(), 1);
}

void TestCast::mediaLoadFailure()
{
    Connected c = connectAndLaunch();
    QVERIFY(c.manager);
    c.receiver->failLoad = true;
    CastMediaChannel channel;
    c.manager->addChannel(&channel);
    QSignalSpy failed(&channel, &CastMediaChannel::didFailToLoad);
    QSignalSpy loaded(&channel, &CastMediaChannel::didCompleteLoad);
    CastMediaInformation media;
    media.contentID = QStringLiteral("https://127.0.0.1/missing.m3u8");
    QVERIFY(channel.loadMedia(media, true, 0) > 0);
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().first().value<CastError>().code, int(CastError::MediaLoadFailed));
    QCOMPARE(loaded.size(), 0);
}

void TestCast::mediaStatusWithAnUnusableSessionIdIsDropped_data()
{
    QTest::addColumn<QJsonValue>("sessionId");
    QTest::addColumn<bool>("usable");
    QTest::newRow("a whole number") << QJsonValue(7) << true;
    QTest::newRow("2^53") << QJsonValue(9007199254740992.0) << true;
    QTest::newRow("beyond 64 bits") << QJsonValue(1e300) << false;
    QTest::newRow("beyond 2^53") << QJsonValue(9007199254740994.0) << false;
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
    c.receiver->sendMediaStatusWith(
        {{QStringLiteral("mediaSessionId"), sessionId}, {QStringLiteral("currentTime"), 99}});
    QVERIFY(replies.wait(5000));
    QCOMPARE(channel.mediaStatus()->mediaSessionID, usable ? qint64(sessionId.toDouble()) : qint64(1));
    QCOMPARE(channel.mediaStatus()->streamPosition, usable ? 99.0 : 42.5);
}

QTEST_GUILESS_MAIN(TestCast)
#include "tst_cast.moc"
