// Casting from the player's controls to scripted receivers on loopback (real
// TLS sockets, discovery through a loopback responder), with the movie player
// on its fake engine and the main queue in virtual time.
#include "PlaybackTestBed.h"

#include "playback/MYRCastDeviceSheet.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerCasting.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerPlaylistStrip.h"
#include "playback/MYRPlayerSlider.h"
#include "playback/testing/MYRFakeMediaBackend.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/cast/CastDeviceScanner.h"
#include "platform/cast/CastNamespaces.h"
#include "service/model/MYRNode.h"
#include "tests/support/FakeCastReceiver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QKeySequence>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kDeviceKey = QStringLiteral("lastChromecastDeviceID");
const QString kSessionKey = QStringLiteral("lastChromecastSessionID");

// JSON written with single quotes, for legibility.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object();
}

std::shared_ptr<MYRNode> nodeFromJson(const char *text)
{
    return MYRNode::fromDictionary<MYRNode>(json(text));
}

// An episode with both cast and instructor, no studio.
std::shared_ptr<MYRNode> episode()
{
    return nodeFromJson("{'nid': '1001', 'type': 'product_video', 'title': 'Roots of Balance, Part 2',"
            "        'product_type': 'episode',"
            "        'coverart_image': {'hdtv_385x539': 'https://img.orvio.example/covers/1001/hdtv_385x539.jpg'},"
            "        'feature': {'nid': '101001', 'duration': '180'},"
            "        'fields': {'season': [{'value': '2'}], 'episode': [{'value': '5'}],"
            "                   'cast': [{'value': 'Mara Quill'}], 'instructor': [{'value': 'Ilse Brand'}],"
            "                   'studio': [{'value': ''}]}}");
}

} // namespace

class TestPlaybackCasting : public QObject
{
    Q_OBJECT

    PlaybackTestBed bed{ClientTestBed::MainQueueTime::Virtual};
    FakeMdnsResponder responder;
    std::vector<std::unique_ptr<FakeCastReceiver>> receivers; // A, B, C
    QStringList alerts;
    QStringList reported;

    static MYRMoviePlayerController *player() { return MYRMoviePlayerController::sharedPlayer(); }
    static MYRPlayerControlsViewController *controls() { return MYRPlayerControlsViewController::sharedInstance(); }
    static MYRPlayerCasting *casting() { return controls()->casting(); }
    FakeCastReceiver &receiver(int i) { return *receivers[size_t(i)]; }
    static QString deviceId(int i) { return QStringLiteral("device-%1").arg(QChar('A' + i)); }

    // The local player holds the title at `position` of 180 s, playing.
    void playLocally(double position, const std::shared_ptr<MYRNode> &title = episode())
    {
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/demo/stream.m3u8")));
        player()->play();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        PlaybackTestBed::fake()->mediaDuration = 180;
        PlaybackTestBed::fake()->open();
        PlaybackTestBed::fake()->setPosition(position);
        controls()->setIsPreview(false);
        controls()->setNode(title);
        controls()->enableButtons();
    }

    // Devices 0..count-1 answer discovery (names may be set before).
    bool announce(int count, const QStringList &names = {})
    {
        responder.devices.clear();
        for (int i = 0; i < count; ++i)
            responder.devices << FakeMdnsResponder::Device{deviceId(i), names.value(i, QStringLiteral("TV %1").arg(QChar('A' + i))),
                                                           receiver(i).port()};
        casting()->deviceScanner()->startScan(); // asks again at once
        return bed.waitFor([&] { return casting()->deviceScanner()->devices().size() == size_t(count); });
    }

    // Chooses device `i` in the sheet and waits until its title is loaded there.
    bool castTo(int i)
    {
        controls()->chromecastTapped();
        MYRCastDeviceSheet *sheet = casting()->actionSheet();
        if (!sheet)
            return false;
        const int index = int(sheet->buttonTitles().indexOf(responder.devices[i].name));
        if (index < 1)
            return false;
        sheet->clickButtonAtIndex(index);
        return bed.waitFor([&] {
            return controls()->isCasting() && casting()->currentChromecastDevice().deviceID == deviceId(i)
                && !receiver(i).receivedOfType(QStringLiteral("LOAD")).isEmpty()
                && casting()->mediaControlChannel()->mediaStatus().has_value();
        });
    }

    // The receiver reports `state` at `position`; waits until the sender has it.
    bool receiverReports(int i, const QString &state, double position)
    {
        receiver(i).playerState = state;
        receiver(i).position = position;
        receiver(i).sendMediaStatus();
        return bed.waitFor([&] {
            const auto &status = casting()->mediaControlChannel()->mediaStatus();
            return status && qAbs(status->streamPosition - position) < 1e-6;
        });
    }

    // The receiver was asked to end the application session (not only the media).
    bool applicationStopped(int i)
    {
        const auto stops = receiver(i).receivedOfType(QStringLiteral("STOP"));
        return std::any_of(stops.begin(), stops.end(),
                           [](const FakeCastReceiver::Received &m) { return m.nameSpace == CastNamespace::kReceiver; });
    }

    QJsonObject lastLoad(int i)
    {
        const auto loads = receiver(i).receivedOfType(QStringLiteral("LOAD"));
        return loads.isEmpty() ? QJsonObject() : loads.last().payload;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(responder.start());
        qputenv("ORVIO_CAST_MDNS_TARGET", QByteArray("127.0.0.1:") + QByteArray::number(responder.port()));
    }

    void init()
    {
        QVERIFY(bed.setUp(PlaybackTestBed::Engine::Fake));
        receivers.clear();
        for (int i = 0; i < 3; ++i) {
            receivers.push_back(std::make_unique<FakeCastReceiver>());
            QVERIFY(receivers.back()->start());
        }
        alerts.clear();
        reported.clear();
        MYRPlayerCasting::setHooks({[this](const QString &message, const QString &title) { alerts << title + ": " + message; },
                                    [this](const QString &event, bool secondScreen) {
                                        reported << event + (secondScreen ? ":1" : ":0");
                                    }});
        controls()->view()->resize(1024, 768);
    }

    void cleanup()
    {
        if (!casting()->currentChromecastDevice().isNull())
            controls()->endChromecast();
        for (const CastDevice &device : casting()->deviceScanner()->devices())
            responder.sendGoodbye(device.deviceID);
        QVERIFY(bed.waitFor([] { return casting()->deviceScanner()->devices().empty(); }));
        responder.devices.clear();
        MYRPlayerCasting::setHooks({});
        controls()->setUserClosed(false);
        controls()->stopTimer();
        receivers.clear();
        bed.tearDown();
    }

    // The area is there while a device is; with none the button only says so.
    void noDeviceAlertsAndHidesTheArea()
    {
        QVERIFY(!controls()->chromecastAreaView()->isVisibleTo(controls()->view()));
        controls()->chromecastTapped();
        QVERIFY(!casting()->actionSheet());
        QCOMPARE(alerts, QStringList{"Chromecast: No Chromecast devices detected, please try again."});
        QVERIFY(announce(1));
        QVERIFY(controls()->chromecastAreaView()->isVisibleTo(controls()->view()));
        QCOMPARE(controls()->chromecastAreaView()->width(), 70);
    }

    // Launch, then the title's LOAD as the receiver reads it; the session is
    // stored, the local player paused, the details screens told.
    void launchThenLoad()
    {
        QVERIFY(announce(1));
        playLocally(61.5);
        QVERIFY(castTo(0));
        const auto launches = receiver(0).receivedOfType(QStringLiteral("LAUNCH"));
        QCOMPARE(launches.size(), 1);
        QCOMPARE(launches[0].payload.value("appId").toString(), QStringLiteral("5A7D0C93"));

        QJsonObject load = lastLoad(0);
        load.remove(QStringLiteral("requestId"));
        QFile golden(QStringLiteral(ORVIO_CAST_GOLDEN_DIR "/cast-load-episode.json"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QJsonObject expected = QJsonDocument::fromJson(golden.readAll()).object();
        QVERIFY2(load == expected, QJsonDocument(load).toJson().constData());

        QVERIFY(PlaybackTestBed::fake()->isPaused());
        QVERIFY(controls()->chromecastButton()->isChecked());
        QVERIFY(controls()->chromecastBackgroundImageView()->isVisibleTo(controls()->view()));
        QCOMPARE(orvio::UserDefaults::standard().stringValue(kDeviceKey), deviceId(0));
        QCOMPARE(orvio::UserDefaults::standard().stringValue(kSessionKey), QStringLiteral("session-1"));
        QCOMPARE(reported.mid(0, 3), (QStringList{"SwitchScreen:1", "Opening:1", "Buffering:1"}));
        // The receiver plays: reported once per connection.
        QVERIFY(bed.waitFor([&] { return reported.contains("Playing:1"); }));
        QVERIFY(receiverReports(0, "PLAYING", 62));
        QCOMPARE(reported.count("Playing:1"), 1);
        // The receiver is polled from 2 s on.
        QVERIFY(!controls()->isTimerRunning());
        orvio::MainQueue::advanceTime(2.0);
        QVERIFY(controls()->isTimerRunning());
    }

    void mediaItem_data()
    {
        QTest::addColumn<QByteArray>("jsonText");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("studio");
        QTest::newRow("video, instructor only, own studio")
            << QByteArray("{'title': 'T', 'product_type': 'single',"
            "                'fields': {'instructor': [{'value': 'Ilse Brand'}], 'studio': [{'value': 'Hill Films'}]}}")
            << 1 << "Ilse Brand" << "Hill Films";
        QTest::newRow("cast wins over instructor")
            << QByteArray("{'title': 'T', 'fields': {'cast': [{'value': 'Mara Quill'}], 'instructor': [{'value': 'Ilse Brand'}]}}")
            << 1 << "Mara Quill" << "Orvio TV";
        QTest::newRow("neither, no fields at all") << QByteArray("{'title': 'T'}") << 1 << "" << "Orvio TV";
        QTest::newRow("episode") << QByteArray("{'title': 'T', 'product_type': 'segment'}") << 2 << "" << "Orvio TV";
    }

    // The metadata rules of the media item.
    void mediaItem()
    {
        QFETCH(QByteArray, jsonText);
        const CastMediaInformation media = MYRPlayerCasting::mediaInformation(
            MYRNode::fromDictionary<MYRNode>(json(jsonText.constData())), QUrl("https://127.0.0.1/s.m3u8"), 99);
        QTEST(media.metadata.metadataType, "type");
        QTEST(media.metadata.artist, "artist");
        QTEST(media.metadata.studio, "studio");
        QVERIFY(!media.toJson().value("metadata").toObject().contains("images")); // no cover, no image
        QCOMPARE(media.toJson().value("streamType").toString(), QStringLiteral("BUFFERED"));
    }

    // A title paused locally is loaded without autoplay, at its position.
    void pausedTitleLoadsPaused()
    {
        QVERIFY(announce(1));
        playLocally(30);
        controls()->actionTapped(); // pause
        QVERIFY(castTo(0));
        QCOMPARE(lastLoad(0).value("autoplay").toBool(), false);
        QCOMPARE(lastLoad(0).value("currentTime").toDouble(), 30.0);
    }

    // A stored device coming back is rejoined in its stored session: no new launch.
    void rejoinStoredSession()
    {
        orvio::UserDefaults::standard().setValue(kDeviceKey, deviceId(0));
        orvio::UserDefaults::standard().setValue(kSessionKey, QStringLiteral("session-9"));
        receiver(0).runningAppId = QStringLiteral("5A7D0C93");
        receiver(0).sessionId = QStringLiteral("session-9");
        playLocally(20);
        QVERIFY(announce(1));
        QVERIFY(bed.waitFor([&] { return controls()->isCasting() && !lastLoad(0).isEmpty(); }));
        QCOMPARE(controls()->chromecastSessionId(), QStringLiteral("session-9"));
        QVERIFY(receiver(0).receivedOfType(QStringLiteral("LAUNCH")).isEmpty());
        QVERIFY(!casting()->isReconnecting());
        QVERIFY(alerts.isEmpty());
    }

    // The stored session is no longer running: nothing is said, and the device
    // is offered again.
    void rejoinOfAMissingApplication()
    {
        orvio::UserDefaults::standard().setValue(kDeviceKey, deviceId(0));
        orvio::UserDefaults::standard().setValue(kSessionKey, QStringLiteral("session-gone"));
        playLocally(20);
        QVERIFY(announce(1));
        QVERIFY(bed.waitFor([&] { return casting()->currentChromecastDevice().isNull(); }));
        QVERIFY(!controls()->isCasting());
        QVERIFY(!casting()->isReconnecting());
        QVERIFY(alerts.isEmpty());
        QVERIFY(receiver(0).receivedOfType(QStringLiteral("LAUNCH")).isEmpty());
        QVERIFY(controls()->chromecastButton()->isVisibleTo(controls()->view()));
        QVERIFY(!controls()->chromecastActivityIndicatorView()->isVisibleTo(controls()->view()));
        controls()->chromecastTapped();
        QVERIFY(casting()->actionSheet());
        QCOMPARE(casting()->actionSheet()->buttonTitles(), (QStringList{"Cancel", "TV A"}));
        casting()->actionSheet()->clickButtonAtIndex(0);
    }

    // The receiver comes within 1 s of the end: casting ends, the viewer is
    // taken to have closed it, and the player stops.
    void endOfTheTitleEndsCasting()
    {
        QVERIFY(announce(1));
        playLocally(100);
        QVERIFY(castTo(0));
        orvio::MainQueue::advanceTime(2.0);
        QVERIFY(receiverReports(0, "PAUSED", 150));
        orvio::MainQueue::advanceTime(0.1);
        QVERIFY(controls()->isCasting());
        QCOMPARE(player()->currentPlaybackTime(), 150.0); // the local player holds the receiver's position
        bed.events.clear();
        QVERIFY(receiverReports(0, "PAUSED", 179.2));
        orvio::MainQueue::advanceTime(0.1);
        QVERIFY(!controls()->isCasting());
        QVERIFY(controls()->userClosed());
        QVERIFY(bed.events.contains("finish:2"));
        QCOMPARE(reported.last(), QStringLiteral("SwitchScreen:0"));
        QVERIFY(!orvio::UserDefaults::standard().contains(kDeviceKey));
        QVERIFY(bed.waitFor([&] { return applicationStopped(0); }));
    }

    // Play/pause and a drag while casting go to the receiver, never to the local player.
    void controlsDriveTheReceiver()
    {
        QVERIFY(announce(1));
        playLocally(10);
        QVERIFY(castTo(0));
        const int localSeeks = int(PlaybackTestBed::fake()->seeks.size());
        reported.clear();
        controls()->actionTapped();
        QVERIFY(bed.waitFor([&] { return !receiver(0).receivedOfType(QStringLiteral("PAUSE")).isEmpty(); }));
        QVERIFY(controls()->isCasting());
        controls()->actionTapped();
        QVERIFY(bed.waitFor([&] { return !receiver(0).receivedOfType(QStringLiteral("PLAY")).isEmpty(); }));
        QCOMPARE(reported, (QStringList{"Paused:1", "Playing:1"}));
        QVERIFY(PlaybackTestBed::fake()->isPaused());

        controls()->sliderStartDragging();
        controls()->slider()->setFraction(0.5f);
        controls()->sliderEndDragging();
        QVERIFY(bed.waitFor([&] { return !receiver(0).receivedOfType(QStringLiteral("SEEK")).isEmpty(); }));
        QCOMPARE(receiver(0).receivedOfType(QStringLiteral("SEEK")).last().payload.value("currentTime").toDouble(), 90.0);
        QCOMPARE(PlaybackTestBed::fake()->seeks.size(), localSeeks);
        QVERIFY(PlaybackTestBed::fake()->isPaused());
    }

    void disconnectHandsBack_data()
    {
        QTest::addColumn<QString>("receiverState");
        QTest::addColumn<bool>("localPlays");
        QTest::newRow("receiver playing") << "PLAYING" << true;
        QTest::newRow("receiver paused") << "PAUSED" << false;
    }

    // "Disconnect" gives the receiver's position and state back to the local player.
    void disconnectHandsBack()
    {
        QFETCH(QString, receiverState);
        QFETCH(bool, localPlays);
        QVERIFY(announce(1));
        playLocally(10);
        QVERIFY(castTo(0));
        QVERIFY(receiverReports(0, receiverState, 95));
        controls()->chromecastTapped();
        MYRCastDeviceSheet *sheet = casting()->actionSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles(), (QStringList{"Cancel", "Disconnect"}));
        sheet->clickButtonAtIndex(sheet->destructiveButtonIndex());
        QVERIFY(!controls()->isCasting());
        QVERIFY(qAbs(PlaybackTestBed::fake()->seeks.last() - 95) < 0.5);
        QCOMPARE(!PlaybackTestBed::fake()->isPaused(), localPlays);
        QVERIFY(!orvio::UserDefaults::standard().contains(kDeviceKey));
    }

    // Casting to A with A, B, C listed: the sheet offers B, C and "Disconnect";
    // choosing C ends the session with A and casts to C. Names are plain text.
    void switchingDevices()
    {
        QVERIFY(announce(3, {"TV A", "Tom & Jerry <b>room</b>", "TV C"}));
        playLocally(40);
        QVERIFY(castTo(0));
        controls()->showControls();
        controls()->chromecastTapped();
        MYRCastDeviceSheet *sheet = casting()->actionSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles(), (QStringList{"Cancel", "Tom & Jerry <b>room</b>", "TV C", "Disconnect"}));
        QCOMPARE(sheet->destructiveButtonIndex(), 3);
        QCOMPARE(sheet->buttonAtIndex(1)->text(), QStringLiteral("Tom && Jerry <b>room</b>"));
        QVERIFY(QKeySequence::mnemonic(sheet->buttonAtIndex(1)->text()).isEmpty());
        // A picture of the sheet over the controls, for the record.
        const QString folder = QDir(qEnvironmentVariable("ORVIO_TEST_BINARY_DIR", QDir::currentPath()))
                                   .filePath(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        QVERIFY(controls()->view()->grab().save(QDir(folder).filePath(QStringLiteral("casting-sheet.png"))));
        sheet->clickButtonAtIndex(2);
        QVERIFY(bed.waitFor([&] { return applicationStopped(0); }));
        QVERIFY(bed.waitFor([&] {
            return controls()->isCasting() && casting()->currentChromecastDevice().deviceID == deviceId(2)
                && !lastLoad(2).isEmpty();
        }));
        QVERIFY(receiver(1).received.isEmpty());
        QCOMPARE(orvio::UserDefaults::standard().stringValue(kDeviceKey), deviceId(2));
    }

    // A device button stands for the device it names: gone meanwhile, it is said so.
    void chosenDeviceGoneMeanwhile()
    {
        QVERIFY(announce(2));
        controls()->chromecastTapped();
        MYRCastDeviceSheet *sheet = casting()->actionSheet();
        QVERIFY(sheet);
        responder.sendGoodbye(deviceId(0));
        QVERIFY(bed.waitFor([] { return casting()->deviceScanner()->devices().size() == 1; }));
        sheet->clickButtonAtIndex(1); // "TV A", gone; "TV B" is first in the list now
        QCOMPARE(alerts, QStringList{"Chromecast: Device no longer reachable. Please try again."});
        QVERIFY(casting()->currentChromecastDevice().isNull());
        QVERIFY(receiver(1).received.isEmpty());
    }

    // Only the device cast to ends the casting when it goes; the area stays
    // while a device is left, and the stored device is kept for its return.
    void devicesGoingOffline()
    {
        QVERIFY(announce(2));
        playLocally(40);
        QVERIFY(castTo(0));
        responder.sendGoodbye(deviceId(1));
        QVERIFY(bed.waitFor([] { return casting()->deviceScanner()->devices().size() == 1; }));
        QVERIFY(controls()->isCasting());
        QVERIFY(controls()->chromecastAreaView()->isVisibleTo(controls()->view()));
        responder.sendGoodbye(deviceId(0));
        QVERIFY(bed.waitFor([] { return casting()->deviceScanner()->devices().empty(); }));
        QVERIFY(!controls()->isCasting());
        QVERIFY(!controls()->chromecastAreaView()->isVisibleTo(controls()->view()));
        QCOMPARE(orvio::UserDefaults::standard().stringValue(kDeviceKey), deviceId(0));
        QVERIFY(alerts.isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("load refused") << "load"
                                      << QStringList{"Chromecast: " + orvio::localizedString("VIDEO_ERROR")};
        QTest::newRow("launch refused") << "launch" << QStringList{"Chromecast: The Chromecast device got disconnected"};
        QTest::newRow("socket dropped") << "drop" << QStringList{};
        QTest::newRow("application closed") << "close" << QStringList{};
        // The text after the sentence is the socket's own description.
        QTest::newRow("device unreachable")
            << "unreachable" << QStringList{"Chromecast: It was not possible to connect to the device. "};
    }

    // Each failure ends casting cleanly, with at most one alert (compared by its start).
    void failures()
    {
        QFETCH(QString, failure);
        QVERIFY(announce(1));
        playLocally(40);
        receiver(0).failLoad = failure == "load";
        receiver(0).refuseLaunch = failure == "launch";
        if (failure == "unreachable")
            receivers[0] = std::make_unique<FakeCastReceiver>(); // nothing listens on the port any more
        controls()->chromecastTapped();
        casting()->actionSheet()->clickButtonAtIndex(1);
        if (failure == "drop" || failure == "close") {
            QVERIFY(bed.waitFor([] { return controls()->isCasting(); }));
            if (failure == "drop")
                receiver(0).dropConnection();
            else
                receiver(0).closeApplication();
        }
        QVERIFY(bed.waitFor([] { return casting()->currentChromecastDevice().isNull(); }));
        QVERIFY(!controls()->isCasting());
        QFETCH(QStringList, told);
        QCOMPARE(alerts.size(), told.size());
        for (int i = 0; i < told.size(); ++i)
            QVERIFY2(alerts[i].startsWith(told[i]), qPrintable(alerts[i]));
        QVERIFY(controls()->chromecastButton()->isVisibleTo(controls()->view()));
        QVERIFY(!controls()->chromecastButton()->isChecked());
        // Casting paused the local player; its end never resumes it by itself.
        QCOMPARE(PlaybackTestBed::fake()->isPaused(), failure != "launch" && failure != "unreachable");
        // Only the application's own end keeps the device for a rejoin.
        QCOMPARE(orvio::UserDefaults::standard().contains(kDeviceKey), failure == "close");
    }

    // A title tapped in the playlist strip while casting plays on the
    // receiver from its watched time; the local player holds it, paused.
    void stripTapWhileCasting()
    {
        QVERIFY(bed.signIn());
        const QByteArray stream = "{\"mediaUrls\":{\"bcHLS\":\""
                                  + bed.service.url(QStringLiteral("/media/demo/stream.m3u8")).toString().toUtf8() + "\"}}";
        QVERIFY(bed.service.overrideRoute(DevServiceOverride::answer("/api/media/101002", 200, stream)));
        QVERIFY(bed.service.overrideRoute(
            DevServiceOverride::answer("/api/user/node/1002", 200, "{\"nid\":\"1002\",\"featurePosition\":\"42\"}")));
        QStringList told;
        MYRPlayerStripHooks hooks;
        hooks.updateFullAnalytics = [&] { told << "updateFullAnalytics"; };
        hooks.switchToDetailsView = [&](const std::shared_ptr<MYRNode> &title, bool) { told << "switch:" + title->nid(); };
        MYRPlayerPlaylistStrip::setHooks(hooks);
        QVERIFY(announce(1));
        playLocally(40);
        QVERIFY(castTo(0));
        QVERIFY(receiverReports(0, "PLAYING", 50));

        MYRPlayerPlaylistStrip::stripTapped(PlaybackTestBed::title(QStringLiteral("1002"), QStringLiteral("600")));
        QVERIFY(bed.waitFor([&] { return receiver(0).receivedOfType(QStringLiteral("LOAD")).size() == 2; }));
        MYRPlayerPlaylistStrip::setHooks({});
        const QJsonObject load = lastLoad(0);
        QCOMPARE(load.value("currentTime").toDouble(), 42.0);
        QCOMPARE(load.value("media").toObject().value("contentId").toString(),
                 bed.service.url(QStringLiteral("/media/demo/stream.m3u8")).toString());
        QCOMPARE(load.value("media").toObject().value("metadata").toObject().value("title").toString(),
                 QStringLiteral("Title 1002"));
        QCOMPARE(told, (QStringList{"updateFullAnalytics", "switch:1002"}));
        QVERIFY(controls()->isCasting());
        QVERIFY(controls()->actionButton()->isEnabled());
        QVERIFY(bed.waitFor([] { return PlaybackTestBed::fake() && PlaybackTestBed::fake()->loads.size() == 2; }));
        PlaybackTestBed::fake()->open();
        QVERIFY(bed.waitFor([] { return !PlaybackTestBed::fake()->isPaused(); }));
        orvio::MainQueue::advanceTime(0.5);
        QVERIFY(PlaybackTestBed::fake()->isPaused());
    }

    // Close while casting: the receiver's position goes to the player, which stops.
    void closeWhileCasting()
    {
        QVERIFY(announce(1));
        playLocally(10);
        QVERIFY(castTo(0));
        QVERIFY(receiverReports(0, "PAUSED", 70));
        bed.events.clear();
        controls()->closeTapped();
        QVERIFY(!controls()->isCasting());
        QVERIFY(controls()->userClosed());
        QCOMPARE(bed.events, (QStringList{"state:0", "finish:2"}));
        QCOMPARE(player()->resumePosition(), 70.0);
        QVERIFY(!orvio::UserDefaults::standard().contains(kDeviceKey));
    }
};

QTEST_MAIN(TestPlaybackCasting)
#include "tst_playback_casting.moc"
