// The movie player's notifications and state on its fake engine.
#include "PlaybackTestBed.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/testing/MYRFakeMediaBackend.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"

#include <QWidget>
#include <QtTest>

using namespace MYRMoviePlayer;

class TestPlaybackPlayer : public QObject
{
    Q_OBJECT

    PlaybackTestBed bed{ClientTestBed::MainQueueTime::Virtual};

    static MYRMoviePlayerController *player() { return MYRMoviePlayerController::sharedPlayer(); }
    static void turn()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // A media put in, played and opened at its start.
    void playOpened(double duration = 3600)
    {
        PlaybackTestBed::fake()->mediaDuration = duration;
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/demo/stream.m3u8")));
        player()->play();
        turn();
        PlaybackTestBed::fake()->open();
        bed.events.clear();
    }

private slots:
    void init() { QVERIFY(bed.setUp(PlaybackTestBed::Engine::Fake)); }
    void cleanup() { bed.tearDown(); }

    // The media opens by itself on the next turn (or at play()), paused and
    // hidden, at the initial playback time; "playable" comes first, then
    // playing with the picture shown.
    void opensPausedThenPlaysOncePlayable()
    {
        MYRFakeMediaBackend *fake = PlaybackTestBed::fake();
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/demo/stream.m3u8")));
        player()->setInitialPlaybackTime(42);
        QVERIFY(fake->loads.isEmpty()); // an automatic start waits a turn
        turn();
        QCOMPARE(fake->loadStarts, QList<double>{42});
        QVERIFY(fake->isPaused());
        QVERIFY(!fake->framesShown);
        QCOMPARE(player()->loadState(), int(LoadStateUnknown));

        fake->open();
        QCOMPARE(bed.events, (QStringList{"load:1", "state:1"}));
        QVERIFY(fake->framesShown);
        QVERIFY(!fake->isPaused());
        QCOMPARE(player()->currentPlaybackTime(), 42.0);
    }

    // An observer that moves the start at the first "playable" keeps the
    // picture hidden and the media paused until the seek is done; "playable"
    // is posted again after it (and after every later seek).
    void startMovedAtFirstPlayableShowsNoEarlierFrame()
    {
        MYRFakeMediaBackend *fake = PlaybackTestBed::fake();
        QObject observer;
        int seen = 0;
        orvio::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(kLoadStateDidChangeNotification), nullptr,
            [&](const orvio::Notification &) {
                if (seen++ == 0)
                    player()->setCurrentPlaybackTime(1080);
            });
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/demo/stream.m3u8")));
        player()->play();
        turn();
        fake->open();
        QCOMPARE(fake->seeks, QList<double>{1080});
        QVERIFY(!fake->framesShown);
        QVERIFY(fake->isPaused());
        QCOMPARE(bed.events, QStringList{"load:1"});

        fake->completeSeek();
        QCOMPARE(bed.events, (QStringList{"load:1", "load:1", "state:1"}));
        QVERIFY(fake->framesShown);

        player()->setCurrentPlaybackTime(30);
        fake->completeSeek();
        QCOMPARE(bed.events.last(), QStringLiteral("load:1"));
        QCOMPARE(seen, 3);
    }

    void onlyWebAddressesArePlayed_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/stream.m3u8");
        QTest::newRow("plain http") << QStringLiteral("http://127.0.0.1/stream.m3u8");
        QTest::newRow("no host") << QStringLiteral("https:///stream.m3u8");
        QTest::newRow("option-like") << QStringLiteral("--script=/tmp/x.lua");
    }

    // Anything but an https address never reaches the engine: the
    // player finishes with reason 1 and an error.
    void onlyWebAddressesArePlayed()
    {
        QFETCH(QString, address);
        player()->setContentURL(QUrl(address));
        player()->play();
        turn();
        QVERIFY(PlaybackTestBed::fake()->loads.isEmpty());
        QCOMPARE(bed.events, QStringList{"finish:1"});
        QVERIFY(bed.finishes.first().userInfo.contains(QStringLiteral("error")));
    }

    // The end: paused at time = duration, then finished with reason 0. A
    // failure: reason 1 with an error. A stop: stopped, then reason 2, and
    // the position stays readable for the resume label.
    void endFailureAndStop()
    {
        playOpened(600);
        PlaybackTestBed::fake()->playToEnd();
        QCOMPARE(bed.events, (QStringList{"state:2", "finish:0"}));
        QCOMPARE(player()->currentPlaybackTime(), 600.0);
        QCOMPARE(player()->playbackState(), int(PlaybackStatePaused));
        player()->play(); // played again: opens anew from the start
        QCOMPARE(PlaybackTestBed::fake()->loadStarts.last(), 0.0);

        playOpened();
        PlaybackTestBed::fake()->fail(QStringLiteral("HTTP error 404"));
        QCOMPARE(bed.events, QStringList{"finish:1"});
        QCOMPARE(bed.finishes.last().userInfo.value(QStringLiteral("error")).toString(), QStringLiteral("HTTP error 404"));

        playOpened();
        PlaybackTestBed::fake()->setPosition(1200);
        player()->stop();
        QCOMPARE(bed.events, (QStringList{"state:0", "finish:2"}));
        QCOMPARE(player()->resumePosition(), 1200.0);
        QCOMPARE(player()->percentProgressed(), 1200.0f / 3600);
    }

    // One state per media, moved by what the engine reports and what the
    // viewer asks: loading, playing, a jump, a wait for data, a pause, the end.
    void stateFollowsTheEngineAndTheViewer()
    {
        MYRFakeMediaBackend *fake = PlaybackTestBed::fake();
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/demo/stream.m3u8")));
        QCOMPARE(player()->phase(), MYRPlayback::Phase::Opening);
        player()->play();
        fake->open();
        player()->setCurrentPlaybackTime(600);
        QCOMPARE(player()->phase(), MYRPlayback::Phase::Seeking);
        fake->completeSeek();
        fake->setWaiting(true);
        QVERIFY(player()->state().isBusy());
        fake->setWaiting(false);
        player()->pause();
        fake->setWaiting(true); // paused, the wait is not the viewer's: still paused
        QCOMPARE(player()->phase(), MYRPlayback::Phase::Paused);
        player()->play();
        fake->setWaiting(false);
        fake->playToEnd();
        QCOMPARE(bed.phases, (QStringList{"opening", "loading", "playing", "seeking", "playing", "stalled", "playing",
                                          "paused", "stalled", "playing", "ended"}));
    }

    void closedFromEveryState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("told"); // what the close tells
        QTest::newRow("opening") << QStringLiteral("opening") << QStringList{"finish:2"};
        QTest::newRow("loading") << QStringLiteral("loading") << QStringList{"finish:2"};
        QTest::newRow("playing") << QStringLiteral("playing") << QStringList{"state:0", "finish:2"};
        QTest::newRow("seeking") << QStringLiteral("seeking") << QStringList{"state:0", "finish:2"};
        QTest::newRow("stalled") << QStringLiteral("stalled") << QStringList{"state:0", "finish:2"};
        QTest::newRow("casting") << QStringLiteral("casting") << QStringList{"state:0", "finish:2"};
        QTest::newRow("ended") << QStringLiteral("ended") << QStringList{"state:0", "finish:2"};
        // Its end was told with the failure: the close tells nothing more.
        QTest::newRow("failed") << QStringLiteral("failed") << QStringList{};
    }

    // The viewer's close (the controls' stop) closes the media whatever its
    // state, and tells the screens so they tidy the player away; nothing
    // reopens it afterwards.
    void closedFromEveryState()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, told);
        MYRFakeMediaBackend *fake = PlaybackTestBed::fake();
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/demo/stream.m3u8")));
        if (state != QLatin1String("opening"))
            player()->play();
        if (state != QLatin1String("opening") && state != QLatin1String("loading"))
            fake->open();
        if (state == QLatin1String("seeking"))
            player()->setCurrentPlaybackTime(900);
        else if (state == QLatin1String("stalled"))
            fake->setWaiting(true);
        else if (state == QLatin1String("casting"))
            player()->setCasting(true);
        else if (state == QLatin1String("ended"))
            fake->playToEnd();
        else if (state == QLatin1String("failed"))
            fake->fail();
        QCOMPARE(QString::fromLatin1(MYRPlayback::phaseName(player()->phase())), state);
        bed.events.clear();

        player()->stop();
        QCOMPARE(player()->phase(), MYRPlayback::Phase::Closed);
        QCOMPARE(bed.events, told);
        player()->stop();
        QCOMPARE(bed.events, told);
        const int loads = fake->loads.size();
        player()->play();
        turn();
        QCOMPARE(fake->loads.size(), loads);
        QCOMPARE(player()->phase(), MYRPlayback::Phase::Closed);
    }

    void resumeValues_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("firstMinute");
        QTest::addColumn<bool>("lastMinute");
        QTest::addColumn<double>("resume");
        QTest::addColumn<float>("percent");
        QTest::newRow("60.5: first minute") << 60.5 << 3600.0 << true << false << 0.0 << float(60.5 / 3600);
        QTest::newRow("60.6") << 60.6 << 3600.0 << false << false << 60.6 << float(60.6 / 3600);
        QTest::newRow("d - 60.5: last minute") << 3539.5 << 3600.0 << false << true << 0.0 << float(3539.5 / 3600);
        QTest::newRow("d - 60.6") << 3539.4 << 3600.0 << false << false << 3539.4 << float(3539.4 / 3600);
        QTest::newRow("half") << 1800.0 << 3600.0 << false << false << 1800.0 << 0.5f;
    }

    // The resume position's window excludes its bounds.
    void resumeValues()
    {
        QFETCH(double, time);
        QFETCH(double, duration);
        playOpened(duration);
        PlaybackTestBed::fake()->setPosition(time);
        QTEST(player()->inFirstMinute(), "firstMinute");
        QTEST(player()->inLastMinute(), "lastMinute");
        QTEST(player()->resumePosition(), "resume");
        QTEST(player()->percentProgressed(), "percent");
    }

    // Without a known duration the progress is 0, not a division by zero.
    void progressWithoutDurationIsZero()
    {
        playOpened(0);
        PlaybackTestBed::fake()->setPosition(30);
        QCOMPARE(player()->percentProgressed(), 0.0f);
    }

    // A delayed reset belongs to the media that scheduled it: a new media put
    // in meanwhile is not torn down by it; without one the player is replaced.
    void delayedResetBelongsToItsPlayback()
    {
        playOpened();
        MYRMoviePlayerController *first = player();
        first->resetAfter(1.0);
        first->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/hls/stream.m3u8")));
        orvio::MainQueue::advanceTime(1.0);
        QCOMPARE(player(), first);

        first->resetAfter(1.0);
        orvio::MainQueue::advanceTime(1.0);
        QVERIFY(player() != first);
    }

    // Full screen: the view covers its parent and "did enter" follows on a
    // later turn; leaving gives the view its frame back.
    void fullScreenCoversTheParent()
    {
        QWidget window;
        window.resize(1024, 768);
        QWidget *view = player()->view();
        view->setParent(&window);
        view->setGeometry(10, 20, 300, 200);
        player()->setFullscreen(true, true);
        QCOMPARE(view->geometry(), window.rect());
        QVERIFY(bed.events.isEmpty());
        turn();
        QCOMPARE(bed.events, QStringList{kDidEnterFullscreenNotification});
        player()->setFullscreen(false, true);
        turn();
        QCOMPARE(view->geometry(), QRect(10, 20, 300, 200));
        QCOMPARE(bed.events.last(), QString::fromLatin1(kDidExitFullscreenNotification));
    }

    // A media put in while the player is still full screen for the one before
    // enters full screen anew (its screen lays its controls at "did enter");
    // the same media asking again changes nothing.
    void newMediaEntersFullScreenAgain()
    {
        QWidget window;
        window.resize(1024, 768);
        QWidget *view = player()->view();
        view->setParent(&window);
        player()->setFullscreen(true, true);
        turn();
        player()->setFullscreen(true, true);
        turn();
        QCOMPARE(bed.events, QStringList{kDidEnterFullscreenNotification});
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/hls/stream.m3u8")));
        view->setGeometry(10, 20, 300, 200); // laid over the cover again
        bed.events.clear();
        player()->setFullscreen(true, true);
        QCOMPARE(view->geometry(), window.rect());
        turn();
        QCOMPARE(bed.events, QStringList{kDidEnterFullscreenNotification});
        player()->setFullscreen(false, true);
        QCOMPARE(view->geometry(), QRect(10, 20, 300, 200));
        view->setParent(nullptr);
    }

    // Media are numbered across the player's instances: the first media of a
    // reset player never passes for the first media of the one before.
    void mediaNumbersGrowAcrossResets()
    {
        playOpened();
        const quint64 first = player()->playbackNumber();
        MYRMoviePlayerController::reset();
        QCOMPARE(player()->playbackNumber(), quint64(0));
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/hls/stream.m3u8")));
        QVERIFY(player()->playbackNumber() > first);
    }
};

QTEST_MAIN(TestPlaybackPlayer)
#include "tst_playback_player.moc"
