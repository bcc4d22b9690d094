// Casting from the player's controls to scripted receivers on loopback (real
// TLS sockets, discovery through a loopback responder), with the movie player
// on its fake engine and the main queue in virtual time.
#include "CastingTestBed.h"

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
#include "service/model/MYRNode.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QtTest>

namespace {

const QString kDeviceKey = QStringLiteral("lastChromecastDeviceID");
const QString kSessionKey = QStringLiteral("lastChromecastSessionID");

// JSON written with single quotes, for legibility.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object();
}

} // namespace

class TestPlaybackCasting : public QObject
{
    Q_OBJECT

    CastingTestBed cast;
    PlaybackTestBed &bed = cast.bed;
    FakeMdnsResponder &responder = cast.responder;
    QStringList &alerts = cast.alerts;
    QStringList &reported = cast.reported;

    static MYRMoviePlayerController *player() { return CastingTestBed::player(); }
    static MYRPlayerControlsViewController *controls() { return CastingTestBed::controls(); }
    static MYRPlayerCasting *casting() { return CastingTestBed::casting(); }
    FakeCastReceiver &receiver(int i) { return cast.receiver(i); }
    static QString deviceId(int i) { return CastingTestBed::deviceId(i); }
    static std::shared_ptr<MYRNode> episode() { return CastingTestBed::episode(); }
    void playLocally(double position, const std::shared_ptr<MYRNode> &title = episode()) { cast.playLocally(position, title); }
    bool announce(int count, const QStringList &names = {}) { return cast.announce(count, names); }
    bool castTo(int i) { return cast.castTo(i); }
    bool receiverReports(int i, const QString &state, double position) { return cast.receiverReports(i, state, position); }
    bool applicationStopped(int i) { return cast.applicationStopped(i); }
    QJsonObject lastLoad(int i) { return cast.lastLoad(i); }

private slots:
    void initTestCase() { QVERIFY(cast.startResponder()); }
    void init() { QVERIFY(cast.setUp()); }
    void cleanup() { QVERIFY(cast.tearDown()); }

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
        // The playback's state says another device plays it (no busy state of its own).
        QCOMPARE(player()->phase(), MYRPlayback::Phase::Casting);
        QVERIFY(!controls()->loadingView()->isVisible());
        controls()->chromecastTapped();
        MYRCastDeviceSheet *sheet = casting()->actionSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles(), (QStringList{"Cancel", "Disconnect"}));
        sheet->clickButtonAtIndex(sheet->destructiveButtonIndex());
        QVERIFY(!controls()->isCasting());
        // Back here: the player goes where the receiver was.
        QCOMPARE(player()->phase(), MYRPlayback::Phase::Seeking);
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
        QCOMPARE(sheet->buttonAtIndex(1)->text(), QStringLiteral(u"\u2068Tom && Jerry <b>room</b>\u2069"));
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

    void switchingDevicesKeepsThePlayState_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("playing on the receiver") << true;
        QTest::newRow("paused on the receiver") << false;
    }

    // A switch from A to C while casting: the title goes on on C from where
    // it was on A, playing or paused as it was there, and the play/pause
    // button says so; the local player stays paused.
    void switchingDevicesKeepsThePlayState()
    {
        QFETCH(bool, playing);
        QVERIFY(announce(3));
        playLocally(40);
        QVERIFY(castTo(0));
        if (!playing)
            controls()->actionTapped(); // the viewer pauses the receiver
        QVERIFY(receiverReports(0, playing ? "PLAYING" : "PAUSED", 95));
        controls()->chromecastTapped();
        MYRCastDeviceSheet *sheet = casting()->actionSheet();
        QVERIFY(sheet);
        sheet->clickButtonAtIndex(int(sheet->buttonTitles().indexOf(QStringLiteral("TV C"))));
        QVERIFY(bed.waitFor([&] { return controls()->isCasting() && !lastLoad(2).isEmpty(); }));
        const QJsonObject load = lastLoad(2);
        QCOMPARE(load.value("autoplay").toBool(), playing);
        QVERIFY2(qAbs(load.value("currentTime").toDouble() - 95) < 0.5,
                 qPrintable(QString::number(load.value("currentTime").toDouble())));
        QCOMPARE(controls()->actionTag(), playing ? MYRPlayerControlsViewController::kPlayingTag
                                                  : MYRPlayerControlsViewController::kPausedTag);
        QVERIFY(PlaybackTestBed::fake()->isPaused());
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
            cast.receivers[0] = std::make_unique<FakeCastReceiver>(); // nothing listens on the port any more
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
        // Casting paused the local player; its end never resumes it by itself,
        // and the play/pause button shows what the player does.
        QCOMPARE(PlaybackTestBed::fake()->isPaused(), failure != "launch" && failure != "unreachable");
        QCOMPARE(controls()->actionTag(), PlaybackTestBed::fake()->isPaused()
                                              ? MYRPlayerControlsViewController::kPausedTag
                                              : MYRPlayerControlsViewController::kPlayingTag);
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

    void aConnectionThatNeverCompletesEnds_data()
    {
        QTest::addColumn<QString>("stall");
        QTest::addColumn<QString>("told");
        QTest::newRow("TCP taken, no TLS")
            << "tls" << "Chromecast: It was not possible to connect to the device. The device did not answer in time.";
        QTest::newRow("launch never answered") << "launch" << "Chromecast: The Chromecast device got disconnected";
    }

    // A receiver that takes the connection and then says nothing: within the
    // time limit (a setting) the attempt fails as the failures do, the button
    // comes back and another device can be chosen.
    void aConnectionThatNeverCompletesEnds()
    {
        QFETCH(QString, stall);
        QFETCH(QString, told);
        MYRPlayerCasting::setConnectTimeLimit(3);
        QVERIFY(announce(2));
        playLocally(40);
        receiver(0).stallBeforeTls = stall == "tls";
        receiver(0).answerLaunch = stall != "launch";
        controls()->chromecastTapped();
        casting()->actionSheet()->clickButtonAtIndex(1);
        if (stall == "tls")
            QVERIFY(bed.waitFor([&] { return receiver(0).stalledConnectionCount() == 1; }));
        else
            QVERIFY(bed.waitFor([&] { return !receiver(0).receivedOfType(QStringLiteral("LAUNCH")).isEmpty(); }));
        QWidget *view = controls()->view();
        QVERIFY(controls()->chromecastActivityIndicatorView()->isVisibleTo(view));
        QVERIFY(!controls()->chromecastButton()->isVisibleTo(view));
        orvio::MainQueue::advanceTime(2.9);
        QVERIFY(alerts.isEmpty());
        QVERIFY(!casting()->currentChromecastDevice().isNull());
        orvio::MainQueue::advanceTime(0.1);
        QCOMPARE(alerts, QStringList{told});
        QVERIFY(casting()->currentChromecastDevice().isNull());
        QVERIFY(!controls()->isCasting());
        QVERIFY(controls()->chromecastButton()->isVisibleTo(view));
        QVERIFY(!controls()->chromecastActivityIndicatorView()->isVisibleTo(view));
        QVERIFY(!PlaybackTestBed::fake()->isPaused()); // never cast: the local player plays on
        QVERIFY(castTo(1));
        orvio::MainQueue::advanceTime(5); // the limit ends with the media sent
        QVERIFY(controls()->isCasting());
        QCOMPARE(alerts.size(), 1);
    }

    // While the viewer drags, the receiver's progress (it plays on, polled
    // every 0.1 s) moves neither the thumb nor the time; the receiver seeks
    // to where the thumb was let go, and the thumb stays there until the
    // receiver has answered.
    void dragWhileCastingKeepsTheThumb()
    {
        QVERIFY(announce(1));
        playLocally(60);
        QVERIFY(castTo(0));
        QVERIFY(receiverReports(0, "PLAYING", 60));
        orvio::MainQueue::advanceTime(2.0); // the receiver is polled from now on
        receiver(0).advancePerStatus = 1;
        QVERIFY(cast.pollOnce(0));

        controls()->sliderStartDragging();
        controls()->slider()->setFraction(0.25f); // 45 s of 180 s
        controls()->sliderValueChanged();
        QCOMPARE(controls()->timerLabel()->text(), QStringLiteral("00:00:45"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(cast.pollOnce(0));
        QVERIFY(receiver(0).position >= 66);
        QCOMPARE(controls()->slider()->fraction(), 0.25f);
        QCOMPARE(controls()->timerLabel()->text(), QStringLiteral("00:00:45"));

        controls()->sliderEndDragging();
        orvio::MainQueue::advanceTime(0.1); // a tick before the receiver's answer
        QCOMPARE(controls()->slider()->fraction(), 0.25f);
        QCOMPARE(controls()->timerLabel()->text(), QStringLiteral("00:00:45"));
        QVERIFY(bed.waitFor([&] { return !receiver(0).receivedOfType(QStringLiteral("SEEK")).isEmpty(); }));
        QCOMPARE(receiver(0).receivedOfType(QStringLiteral("SEEK")).last().payload.value("currentTime").toDouble(), 45.0);
        QVERIFY(cast.pollOnce(0));
        QVERIFY(qAbs(controls()->slider()->fraction() - 0.25f) < 0.02f); // on from there
    }

    void rejoinAtTheStartOfAPlayback_data()
    {
        QTest::addColumn<QString>("receiverMedia");
        QTest::addColumn<bool>("mediaOnlyForNamedSession");
        QTest::addColumn<double>("start");
        const QString thisTitle = CastingTestBed::streamURL().toString();
        const QString otherTitle = QStringLiteral("https://127.0.0.1/media/other/stream.m3u8");
        QTest::newRow("the receiver plays this title") << thisTitle << false << 120.0;
        QTest::newRow("the receiver plays another title") << otherTitle << false << 20.0;
        QTest::newRow("the receiver plays nothing") << "" << false << 20.0;
        // Its first status says where it is but not what it plays.
        QTest::newRow("this title, media told only for its session") << thisTitle << true << 120.0;
        QTest::newRow("another title, media told only for its session") << otherTitle << true << 20.0;
    }

    // The stored device comes back while a playback starts (the player has
    // the title, resumed at 20 s, not open yet): the media is sent with the
    // title's real length, and from where the receiver is when it plays
    // this title already.
    void rejoinAtTheStartOfAPlayback()
    {
        QFETCH(QString, receiverMedia);
        QFETCH(bool, mediaOnlyForNamedSession);
        QFETCH(double, start);
        receiver(0).mediaOnlyForNamedSession = mediaOnlyForNamedSession;
        orvio::UserDefaults::standard().setValue(kDeviceKey, deviceId(0));
        orvio::UserDefaults::standard().setValue(kSessionKey, QStringLiteral("session-9"));
        receiver(0).runningAppId = QStringLiteral("5A7D0C93");
        receiver(0).sessionId = QStringLiteral("session-9");
        receiver(0).mediaContentId = receiverMedia;
        receiver(0).position = 120;
        receiver(0).playerState = QStringLiteral("PLAYING");
        controls()->setIsPreview(false);
        controls()->setNode(episode());
        player()->setInitialPlaybackTime(20);
        player()->setContentURL(CastingTestBed::streamURL());
        player()->play();
        QCOMPARE(player()->duration(), 0.0);
        QVERIFY(announce(1));
        QVERIFY(bed.waitFor([&] { return controls()->isCasting() && !lastLoad(0).isEmpty(); }));
        QVERIFY(receiver(0).receivedOfType(QStringLiteral("LAUNCH")).isEmpty());
        const QJsonObject load = lastLoad(0);
        QCOMPARE(load.value("media").toObject().value("duration").toDouble(), 180.0);
        QVERIFY2(qAbs(load.value("currentTime").toDouble() - start) < 0.5,
                 qPrintable(QString::number(load.value("currentTime").toDouble())));
        QCOMPARE(receiver(0).receivedOfType(QStringLiteral("LOAD")).size(), 1);
    }

    // Following a playing receiver holds its position in the paused local
    // player without a seek (no decoding ten times a second); when the cast
    // ends by a lost connection the player goes there once, and the
    // play/pause button shows it paused.
    void followingTheReceiverCostsNoDecoding()
    {
        QVERIFY(announce(1));
        playLocally(10);
        QVERIFY(castTo(0));
        QVERIFY(receiverReports(0, "PLAYING", 20));
        orvio::MainQueue::advanceTime(2.0);
        const qsizetype seeks = PlaybackTestBed::fake()->seeks.size();
        receiver(0).advancePerStatus = 1;
        for (int i = 0; i < 10; ++i)
            QVERIFY(cast.pollOnce(0));
        orvio::MainQueue::advanceTime(0.1);
        QCOMPARE(PlaybackTestBed::fake()->seeks.size(), seeks);
        QVERIFY(receiver(0).position >= 30);
        QVERIFY2(qAbs(player()->currentPlaybackTime() - receiver(0).position) < 0.5,
                 qPrintable(QString::number(player()->currentPlaybackTime())));
        const double held = player()->currentPlaybackTime();

        receiver(0).dropConnection();
        QVERIFY(bed.waitFor([] { return !controls()->isCasting(); }));
        QCOMPARE(PlaybackTestBed::fake()->seeks.size(), seeks + 1);
        QCOMPARE(PlaybackTestBed::fake()->seeks.last(), held);
        QVERIFY(PlaybackTestBed::fake()->isPaused());
        QCOMPARE(controls()->actionTag(), MYRPlayerControlsViewController::kPausedTag);
        QVERIFY(!controls()->isTimerRunning());
    }

    void brokenStatusesReachNothing_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("ends");
        QTest::newRow("negative time") << QByteArray("{'currentTime': -5}") << false;
        QTest::newRow("time as text") << QByteArray("{'currentTime': '1200'}") << false;
        QTest::newRow("time as a flag") << QByteArray("{'currentTime': true}") << false;
        QTest::newRow("huge time") << QByteArray("{'currentTime': 1e300}") << false;
        QTest::newRow("negative duration") << QByteArray("{'media': {'duration': -180}}") << false;
        QTest::newRow("duration as text") << QByteArray("{'media': {'duration': '1380'}}") << false;
        QTest::newRow("rate as text") << QByteArray("{'playbackRate': '12'}") << false;
        // Not JSON at all: the connection is no longer trusted and ends.
        QTest::newRow("non-finite time") << QByteArray("{'currentTime': 1e999}") << true;
    }

    // A status with a time that is no usable number of seconds is never
    // passed on: the player (whose position the viewing analytics read), the
    // slider and the time keep the last good status, and casting goes on;
    // a message that is no JSON ends casting as a lost connection does.
    void brokenStatusesReachNothing()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, ends);
        QVERIFY(announce(1));
        playLocally(10);
        QVERIFY(castTo(0));
        QVERIFY(receiverReports(0, "PAUSED", 50));
        orvio::MainQueue::advanceTime(2.0);
        QVERIFY(cast.pollOnce(0));
        QCOMPARE(player()->currentPlaybackTime(), 50.0);
        QCOMPARE(controls()->timerLabel()->text(), QStringLiteral("00:00:50"));

        QSignalSpy replies(casting()->mediaControlChannel(), &CastMediaChannel::didReceiveStatusReply);
        QJsonObject status = json(fields.constData());
        status.insert(QStringLiteral("playerState"), QStringLiteral("PLAYING"));
        if (ends) {
            const QByteArray text = "{\"type\":\"MEDIA_STATUS\",\"requestId\":0,\"status\":[{\"mediaSessionId\":1,"
                                    "\"playerState\":\"PLAYING\",\"currentTime\":1e999,\"media\":{\"duration\":180}}]}";
            receiver(0).sendMediaStatusText(text);
            QVERIFY(bed.waitFor([] { return !controls()->isCasting(); }));
            QCOMPARE(player()->currentPlaybackTime(), 50.0);
            QCOMPARE(controls()->actionTag(), MYRPlayerControlsViewController::kPausedTag);
            QCOMPARE(reported.last(), QStringLiteral("SwitchScreen:0"));
            return;
        }
        receiver(0).sendMediaStatusWith(status);
        // The unasked status (request id 0) has been read.
        QVERIFY(bed.waitFor([&] {
            return std::any_of(replies.begin(), replies.end(), [](const QList<QVariant> &r) { return r[0].toInt() == 0; });
        }));
        orvio::MainQueue::advanceTime(0.1);
        QVERIFY(controls()->isCasting());
        QCOMPARE(casting()->mediaControlChannel()->mediaStatus()->playerState, int(CastMediaStatus::Paused));
        QCOMPARE(casting()->mediaControlChannel()->mediaStatus()->streamDuration, 180.0);
        QCOMPARE(player()->currentPlaybackTime(), 50.0);
        QCOMPARE(controls()->timerLabel()->text(), QStringLiteral("00:00:50"));
        QVERIFY(qAbs(controls()->slider()->fraction() - 50.0 / 180.0) < 1e-3);
        QCOMPARE(reported.count(QStringLiteral("Playing:1")), 1); // the broken status told nothing either
    }

    // Names from the network: a 250-character name, one with a right-to-left
    // override and one with a line break. The sheet stays within the phone's
    // controls and its width cap, each name is elided to its button, and no
    // name runs backwards or over two lines.
    void deviceSheetFitsUntrustedNames()
    {
        QString longName;
        while (longName.size() < 250)
            longName += QStringLiteral("Living room ");
        longName.truncate(250);
        const QString reversing = QStringLiteral(u"Kitchen\u202E TV");
        const QString twoLines = QStringLiteral(u"Hall\nway\u0007 TV");
        QVERIFY(announce(3, {longName, reversing, twoLines}));
        QWidget *view = controls()->view();
        view->resize(568, 320); // the phone: the least room
        controls()->showControls();
        controls()->chromecastTapped();
        MYRCastDeviceSheet *sheet = casting()->actionSheet();
        QVERIFY(sheet);
        QVERIFY2(view->rect().contains(sheet->geometry()), qPrintable(QStringLiteral("%1 wide").arg(sheet->width())));
        QVERIFY(sheet->width() <= MYRCastDeviceSheet::kMaxWidth);
        const QString folder = QDir(qEnvironmentVariable("ORVIO_TEST_BINARY_DIR", QDir::currentPath()))
                                   .filePath(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        QVERIFY(view->grab().save(QDir(folder).filePath(QStringLiteral("casting-sheet-names.png"))));

        for (int i = 1; i <= 3; ++i) {
            const QPushButton *button = sheet->buttonAtIndex(i);
            QVERIFY(sheet->rect().contains(QRect(button->mapTo(sheet, QPoint(0, 0)), button->size())));
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
                     qPrintable(button->text()));
            QVERIFY(button->text().startsWith(QChar(0x2068)) && button->text().endsWith(QChar(0x2069)));
        }
        QVERIFY(sheet->buttonAtIndex(1)->text().contains(QChar(0x2026)));
        QCOMPARE(sheet->buttonAtIndex(2)->text(), QStringLiteral(u"\u2068Kitchen TV\u2069"));
        QCOMPARE(sheet->buttonAtIndex(3)->text(), QStringLiteral(u"\u2068Hall way TV\u2069"));
        // Laid out as the button lays it out: "TV" reads left to right after "Kitchen".
        const QString text = sheet->buttonAtIndex(2)->text();
        QTextLayout layout(text, sheet->buttonAtIndex(2)->font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const int t = int(text.indexOf(QLatin1Char('T'))), v = int(text.indexOf(QLatin1Char('V')));
        const int k = int(text.indexOf(QLatin1Char('K')));
        QVERIFY(line.cursorToX(k) < line.cursorToX(t));
        QVERIFY(line.cursorToX(t) < line.cursorToX(v));
        // The buttons still stand for the names as discovery gave them.
        QCOMPARE(sheet->buttonTitles().mid(1), (QStringList{longName, reversing, twoLines}));
        sheet->clickButtonAtIndex(0);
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
        QCOMPARE(player()->phase(), MYRPlayback::Phase::Closed);
        QCOMPARE(player()->resumePosition(), 70.0);
        QVERIFY(!orvio::UserDefaults::standard().contains(kDeviceKey));
    }
};

QTEST_MAIN(TestPlaybackCasting)
#include "tst_playback_casting.moc"
