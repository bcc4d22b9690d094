// The start of a title's playback: the media choice, the media URL from the
// stand-in and its failures, and the resume position, on the fake engine.
#include "PlaybackTestBed.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerSlider.h"
#include "playback/MYRTitlePlayback.h"
#include "playback/testing/MYRFakeMediaBackend.h"
#include "platform/LocalizedString.h"
#include "service/model/MYRNode.h"

#include "service/MYRAPIAccessor.h"

#include <QPushButton>
#include <QLabel>
#include <QtTest>

using namespace MYRMoviePlayer;

namespace {

// What the playback asked of its screen and the application controller.
struct Calls
{
    QStringList log;
    float progress = 0;
    bool loggedIn = true;

    MYRTitlePlaybackHooks hooks()
    {
        MYRTitlePlaybackHooks hooks;
        hooks.loggedIn = [this] { return loggedIn; };
        hooks.watchedProgress = [this] { return progress; };
        hooks.showError = [this](const QString &text) { log << "error:" + text; };
        hooks.showUnexpectedError = [this] { log << QStringLiteral("unexpected"); };
        hooks.displayAlert = [this](const QString &message, const QString &title) {
            log << "alert:" + message + "|" + title;
        };
        hooks.trackAnalytics = [this](const QString &screen) { log << "track:" + screen; };
        hooks.requestEnded = [this](bool preview) { log << (preview ? "ended:preview" : "ended:watch"); };
        hooks.startAnalytics = [this](const QString &title, const QString &media, bool preview) {
            log << QStringLiteral("analytics:%1/%2/%3").arg(title, media, preview ? "preview" : "full");
        };
        hooks.logAnalyticsEvent = [this](const QString &event) { log << "event:" + event; };
        return hooks;
    }
};

} // namespace

class TestPlaybackTitle : public QObject
{
    Q_OBJECT

    PlaybackTestBed bed;

    static MYRMoviePlayerController *player() { return MYRMoviePlayerController::sharedPlayer(); }
    static MYRPlayerControlsViewController *controls() { return MYRPlayerControlsViewController::sharedInstance(); }

    // The stand-in hands out the demo stream for media `nid` to anyone.
    bool serveStream(const QString &mediaNid)
    {
        const QByteArray body = QByteArray("{\"mediaUrls\":{\"bcHLS\":\"")
                                + bed.service.url(QStringLiteral("/media/demo/stream.m3u8")).toString().toUtf8()
                                + QByteArray("\"}}");
        return bed.service.overrideRoute(DevServiceOverride::answer("/api/media/" + mediaNid, 200, body));
    }
    // Title 1001 (3600 s) played from its watch or its preview button.
    static void tapTitle1001(MYRTitlePlayback &playback, const MYRTitlePlaybackHooks &hooks, bool preview)
    {
        playback.setHooks(hooks);
        playback.setNode(PlaybackTestBed::title("1001", "3600"));
        if (preview)
            playback.actionsWatchPreviewButtonTapped();
        else
            playback.watchTapped();
    }
    // Waits until the player holds a media and the fake engine opened it.
    bool waitForLoad()
    {
        return bed.waitFor([] { return PlaybackTestBed::fake() && !PlaybackTestBed::fake()->loads.isEmpty(); });
    }

private slots:
    void init() { QVERIFY(bed.setUp(PlaybackTestBed::Engine::Fake)); }
    void cleanup() { bed.tearDown(); }

    void choice_data()
    {
        QTest::addColumn<bool>("episodeShown");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("freeFeature");
        QTest::addColumn<bool>("withFeature");
        QTest::addColumn<QString>("media");
        QTest::addColumn<bool>("isPreview");
        QTest::newRow("signed in: feature") << false << true << false << true << "101001" << false;
        QTest::newRow("signed in, no feature: preview") << false << true << false << false << "201001" << true;
        QTest::newRow("anonymous, paid: preview") << false << false << false << true << "201001" << true;
        QTest::newRow("anonymous, free: feature") << false << false << true << true << "101001" << false;
        QTest::newRow("anonymous, no feature: preview") << false << false << false << false << "201001" << true;
        QTest::newRow("episode, signed in: its feature") << true << true << false << true << "102002" << false;
        QTest::newRow("episode, anonymous paid: its preview") << true << false << false << true << "202002" << true;
        QTest::newRow("episode, anonymous free: its feature") << true << false << true << true << "102002" << false;
        QTest::newRow("episode without feature: nothing") << true << true << false << false << "" << false;
    }

    // Which media the watch button plays, and for which title.
    void choice()
    {
        QFETCH(bool, episodeShown);
        QFETCH(bool, signedIn);
        QFETCH(bool, freeFeature);
        QFETCH(bool, withFeature);
        const auto title = PlaybackTestBed::title("1001", "3600", freeFeature && !episodeShown, withFeature || episodeShown);
        const auto episode = episodeShown ? PlaybackTestBed::title("2002", "1200", freeFeature, withFeature) : nullptr;
        const MYRTitlePlayback::Choice choice = MYRTitlePlayback::chooseMedia(title, episode, signedIn);
        QTEST(choice.mediaNid, "media");
        QTEST(choice.isPreview, "isPreview");
        QCOMPARE(choice.titleNid, episodeShown ? QStringLiteral("2002") : QStringLiteral("1001"));
    }

    // A chosen media without a nid: the unexpected-error alert under the app's
    // name, the watch button back, and no request.
    void mediaWithoutNidAlerts()
    {
        Calls calls;
        MYRTitlePlayback playback;
        playback.setHooks(calls.hooks());
        playback.setNode(PlaybackTestBed::title("1001", "3600"));
        playback.setEpisode(PlaybackTestBed::title("2002", "1200", false, false));
        playback.watchTapped();
        QCOMPARE(calls.log, (QStringList{"alert:" + orvio::localizedString("UNEXPECTED_ERROR") + "|"
                                             + orvio::localizedString("APP_NAME"),
                                         "ended:watch"}));
        QVERIFY(bed.service.requests().isEmpty());
    }

    void mediaURLOutcome_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("status"); // 0: the stand-in answers by itself (refuses: not signed in)
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("told");
        const QString refused = "error:" + QString::fromLatin1(MYRTitlePlayback::kNotAuthorizedMessage);
        const QString videoError = "error:" + orvio::localizedString("VIDEO_ERROR");
        QTest::newRow("full: refused") << false << 0 << QByteArray() << QStringList{"ended:watch", refused};
        QTest::newRow("full: empty address")
            << false << 200 << QByteArray("{\"mediaUrls\":{\"bcHLS\":\"\"}}") << QStringList{"ended:watch", refused};
        QTest::newRow("full: server error") << false << 500 << QByteArray("{}") << QStringList{"ended:watch", "unexpected"};
        QTest::newRow("full: not a web address")
            << false << 200 << QByteArray("{\"mediaUrls\":{\"bcHLS\":\"file:///etc/passwd\"}}")
            << QStringList{"ended:watch", "unexpected"};
        QTest::newRow("preview: refused") << true << 200 << QByteArray("[]") << QStringList{"ended:preview", refused};
        QTest::newRow("preview: server error") << true << 500 << QByteArray("{}") << QStringList{"ended:preview", videoError};
    }

    // How each failure of the media-URL call reaches the viewer; the player
    // is never given a media.
    void mediaURLOutcome()
    {
        QFETCH(bool, preview);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        if (status)
            QVERIFY(bed.service.overrideRoute(DevServiceOverride::answer(preview ? "/api/media/201001" : "/api/media/101001", status, body)));
        Calls calls;
        MYRTitlePlayback playback;
        tapTitle1001(playback, calls.hooks(), preview);
        QVERIFY(bed.waitFor([&] { return calls.log.size() >= 2; }));
        QTEST(calls.log, "told");
        QVERIFY(player()->contentURL().isEmpty());
    }

    // A granted media: the player gets the address, the controls the title,
    // the screen its analytics calls, in the start sequence's order.
    void startSequence_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("full") << false
                              << QStringList{"analytics:1001/101001/full", "event:Buffering", "track:Video Open - 101001"};
        QTest::newRow("preview") << true << QStringList{"analytics:1001/201001/preview", "track:Video Open - 201001"};
    }

    void startSequence()
    {
        QFETCH(bool, preview);
        QVERIFY(serveStream(preview ? "201001" : "101001"));
        Calls calls;
        MYRTitlePlayback playback;
        QWidget *placed = nullptr;
        MYRTitlePlaybackHooks hooks = calls.hooks();
        hooks.placePlayerView = [&](QWidget *view) { placed = view; };
        tapTitle1001(playback, hooks, preview);
        const auto title = playback.node();
        QVERIFY(bed.waitFor([&] { return !calls.log.isEmpty(); }));
        QTEST(calls.log, "log");
        QCOMPARE(player()->contentURL(), bed.service.url("/media/demo/stream.m3u8"));
        QCOMPARE(placed, player()->view());
        QCOMPARE(playback.isPreview(), preview);
        QCOMPARE(playback.videoPlayingDuration(), preview ? 36 : 3600);
        QCOMPARE(controls()->isPreview(), preview);
        QCOMPARE(controls()->node(), title);
        QVERIFY(!controls()->actionButton()->isEnabled());
        QVERIFY(waitForLoad());
        PlaybackTestBed::fake()->open();
        QVERIFY(controls()->actionButton()->isEnabled());
        QVERIFY(player()->isFullscreen());
    }

    void startPositionBounds_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("start");
        QTest::newRow("60.49") << 60.49 << false;
        QTest::newRow("60.5") << 60.5 << true;
        QTest::newRow("1800") << 1800.0 << true;
        QTest::newRow("3539.5") << 3539.5 << true;
        QTest::newRow("3539.6") << 3539.6 << false;
    }

    // The start window of a 3600 s feature includes both its bounds.
    void startPositionBounds()
    {
        QFETCH(double, position);
        QTEST(MYRTitlePlayback::isStartPosition(position, 3600), "start");
    }

    void resume_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<float>("progress");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<double>("start");
        QTest::addColumn<float>("slider");
        QTest::newRow("30 % of 3600 s") << true << 0.3f << "3600" << 1080.0 << 0.3f;
        QTest::newRow("exactly 60.5 s") << true << float(60.5 / 3600) << "3600" << 60.5 << float(60.5 / 3600);
        QTest::newRow("3539.6 of 3600 s") << true << float(3539.6 / 3600) << "3600" << 0.0 << 0.0f;
        QTest::newRow("60 s") << true << float(60.0 / 3600) << "3600" << 0.0 << 0.0f;
        QTest::newRow("never watched") << true << 0.0f << "3600" << 0.0 << 0.0f;
        QTest::newRow("anonymous, free") << false << 0.5f << "3600" << 0.0 << 0.0f;
    }

    // The full title opens at the resume position (bounds included) and
    // stays there once playable; the controls' slider shows it.
    void resume()
    {
        QFETCH(bool, signedIn);
        QFETCH(float, progress);
        QFETCH(QString, duration);
        QFETCH(double, start);
        QVERIFY(serveStream("101001"));
        Calls calls;
        calls.loggedIn = signedIn;
        calls.progress = progress;
        controls()->stopTimer(); // the row before's progress tick (the app stops it at every end)
        MYRTitlePlayback playback;
        playback.setHooks(calls.hooks());
        playback.setNode(PlaybackTestBed::title("1001", duration, !signedIn));
        playback.watchTapped();
        QVERIFY(waitForLoad());
        MYRFakeMediaBackend *fake = PlaybackTestBed::fake();
        // The position is the float progress times the duration.
        QVERIFY2(qAbs(fake->loadStarts.first() - start) < 1e-3, qPrintable(QString::number(fake->loadStarts.first())));
        // While it loads, the slider and the time already show where it will start.
        QFETCH(float, slider);
        QVERIFY2(qAbs(controls()->slider()->fraction() - slider) <= 1.0f / MYRPlayerSlider::kSteps,
                 qPrintable(QString::number(controls()->slider()->fraction())));
        QCOMPARE(controls()->timerLabel()->text(), MYRPlayerControlsViewController::elapsedText(start));
        fake->open();
        QVERIFY(fake->seeks.isEmpty());
        QVERIFY(qAbs(player()->currentPlaybackTime() - start) < 1e-3);
        QVERIFY(qAbs(controls()->slider()->fraction() - slider) <= 1.0f / MYRPlayerSlider::kSteps);
        QCOMPARE(controls()->isAlreadyPlaying(), signedIn);
    }

    // The panel's progress known only once the player is playable: the first
    // "playable" seeks there, and no later one seeks again.
    void resumeSeeksAtFirstPlayableOnly()
    {
        QVERIFY(serveStream("101001"));
        Calls calls;
        MYRTitlePlayback playback;
        playback.setHooks(calls.hooks());
        playback.setNode(PlaybackTestBed::title("1001", "3600"));
        playback.watchTapped();
        QVERIFY(waitForLoad());
        calls.progress = 0.3f;
        MYRFakeMediaBackend *fake = PlaybackTestBed::fake();
        fake->open();
        QCOMPARE(fake->seeks.size(), 1);
        QVERIFY(qAbs(fake->seeks.first() - 1080) < 1e-3);
        QCOMPARE(controls()->slider()->fraction(), 0.3f);
        fake->completeSeek();
        player()->setCurrentPlaybackTime(200);
        fake->completeSeek();
        QCOMPARE(fake->seeks.size(), 2);
        QCOMPARE(fake->seeks.last(), 200.0);
        QCOMPARE(bed.events.filter("load:").size(), 3);
    }

    // Another details screen's playback object reacts to the shared player
    // but never applies its own title's position to a media it did not start.
    void otherScreenLeavesThePositionAlone()
    {
        QVERIFY(serveStream("101001"));
        Calls mine;
        Calls other;
        other.progress = 0.9f;
        MYRTitlePlayback playing;
        MYRTitlePlayback idle;
        playing.setHooks(mine.hooks());
        idle.setHooks(other.hooks());
        playing.setNode(PlaybackTestBed::title("1001", "3600"));
        idle.setNode(PlaybackTestBed::title("1003", "3600"));
        playing.watchTapped();
        QVERIFY(waitForLoad());
        PlaybackTestBed::fake()->open();
        QVERIFY(PlaybackTestBed::fake()->seeks.isEmpty());
        QCOMPARE(player()->currentPlaybackTime(), 0.0);
    }

    void closeDropsTheAnswer_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("full") << false;
        QTest::newRow("preview") << true;
    }

    // Close while the media URL loads: its answer starts nothing.
    void closeDropsTheAnswer()
    {
        QFETCH(bool, preview);
        QVERIFY(serveStream(preview ? "201001" : "101001"));
        Calls calls;
        MYRTitlePlayback playback;
        tapTitle1001(playback, calls.hooks(), preview);
        playback.close();
        // A second request for the same media, sent after it, answered after it.
        bool answered = false;
        MYRAPIAccessor::getMediaURLForId(preview ? "201001" : "101001",
                                         [&](const QString &, const WJError &) { answered = true; });
        QVERIFY(bed.waitFor([&] { return answered; }));
        QVERIFY(calls.log.isEmpty());
        QVERIFY(player()->contentURL().isEmpty());
    }
};

QTEST_MAIN(TestPlaybackTitle)
#include "tst_playback_title.moc"
