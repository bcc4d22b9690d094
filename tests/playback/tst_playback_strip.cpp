// The playlist strip inside the player: offered on tablets to a signed-in
// viewer as the playlist's strip form, and a tap in it playing the title from
// where it was left, against the stand-in over HTTPS.
#include "PlaybackTestBed.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerPlaylistStrip.h"
#include "playback/MYRPlayerWiring.h"
#include "playback/testing/MYRFakeMediaBackend.h"
#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include <QAbstractItemModel> // needed before the collection view header

#include "screens/MYRScreensViews.h"
#include "screens/browse/MYRPlaylistView.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"

#include <QPushButton>
#include <QtTest>

// Each test drives MYRPlayerPlaylistStrip through its static entry points against the shared
// player and controls. The singletons outlive each test, so init and cleanup have to put them back
// into the same state every time.
class TestPlaybackStrip : public QObject
{
    Q_OBJECT

    PlaybackTestBed bed;
    // Records, in order, every hook call the strip makes, with a prefix per hook. Test rows
    // compare the whole list, so an extra or repeated call fails them.
    QStringList log;

    // Process-wide singletons: state a test leaves on them (node, timer, checked buttons) carries
    // into the next test unless cleanup clears it.
    static MYRMoviePlayerController *player() { return MYRMoviePlayerController::sharedPlayer(); }
    static MYRPlayerControlsViewController *controls() { return MYRPlayerControlsViewController::sharedInstance(); }

    // The media answer's bcHLS address points back at the bed's own demo stream, so a test can
    // compare the player's contentURL with bed.service.url of the same path.
    QByteArray streamBody()
    {
        return "{\"mediaUrls\":{\"bcHLS\":\"" + bed.service.url(QStringLiteral("/media/demo/stream.m3u8")).toString().toUtf8()
               + "\"}}";
    }

private slots:
    void initTestCase() { registerScreensViews(); }

    // Every test starts on the fake engine with a signed-in viewer and an empty log. The switch
    // hook writes the bool as 1 or 0, so a details switch that loads title 1001 is logged as
    // "switch:1001:1".
    void init()
    {
        QVERIFY(bed.setUp(PlaybackTestBed::Engine::Fake));
        QVERIFY(bed.signIn());
        log.clear();
        MYRPlayerStripHooks hooks;
        hooks.showError = [this](const QString &text) { log << "error:" + text; };
        hooks.showUnexpectedError = [this] { log << "unexpected"; };
        hooks.switchToDetailsView = [this](const std::shared_ptr<MYRNode> &title, bool load) {
            log << QStringLiteral("switch:%1:%2").arg(title->nid()).arg(load);
        };
        hooks.trackAnalytics = [this](const QString &name) { log << "track:" + name; };
        hooks.updateFullAnalytics = [this] { log << "updateFullAnalytics"; };
        MYRPlayerPlaylistStrip::setHooks(hooks);
        // A tablet-sized view, matching the 1024x768 screen that stripOnTabletsOnly sets for its
        // tablet row.
        controls()->view()->resize(1024, 768);
    }

    // Undoes init and the tests in turn: it clears the hooks capturing this, removes any strip
    // wiring, restores the device profile changed by stripOnTabletsOnly, and stops the progress
    // timer before the bed goes.
    void cleanup()
    {
        MYRPlayerPlaylistStrip::setHooks({});
        MYRPlayerWiring::uninstall();
        orvio::DeviceProfile::resetCurrent();
        controls()->stopTimer();
        bed.tearDown();
    }

    void stripTap_data()
    {
        QTest::addColumn<int>("watchedStatus");
        QTest::addColumn<QByteArray>("watchedBody");
        QTest::addColumn<int>("mediaStatus");
        QTest::addColumn<bool>("emptyMediaList"); // the service's refusal (code 101)
        QTest::addColumn<double>("start");        // -1: nothing plays
        QTest::addColumn<QStringList>("told");
        // The log of a tap that plays: a switch to title 1001's details with loading, then the
        // open tracked under its feature media 101001.
        const QStringList played{"switch:1001:1", "track:Video Open - 101001"};
        QTest::newRow("watched 42 s starts at 42")
            << 200 << QByteArray("{\"nid\":\"1001\",\"featurePosition\":\"42\"}") << 200 << false << 42.0 << played;
        QTest::newRow("never watched starts at 0")
            << 200 << QByteArray("{\"nid\":\"1001\"}") << 200 << false << 0.0 << played;
        QTest::newRow("failed watched time starts at 0")
            << 500 << QByteArray("{}") << 200 << false << 0.0 << played;
        QTest::newRow("media refused (101)")
            << 200 << QByteArray("{\"nid\":\"1001\",\"featurePosition\":\"42\"}") << 200 << true << -1.0
            << QStringList{"error:You are not authorized to play this video."};
        QTest::newRow("media server error")
            << 200 << QByteArray("{\"nid\":\"1001\",\"featurePosition\":\"42\"}") << 500 << false << -1.0
            << QStringList{"unexpected"};
    }

    // A tap pauses, shows the loading view and closes the strip; the title
    // then starts where it was left, or the failure of its stream is told.
    void stripTap()
    {
        QFETCH(int, watchedStatus);
        QFETCH(QByteArray, watchedBody);
        QFETCH(int, mediaStatus);
        QFETCH(bool, emptyMediaList);
        QFETCH(double, start);
        // The watched-time route and the media route are set per row. The media body is "[]" for a
        // refusal, the stream for a 200, and "{}" otherwise; the "media server error" row, for
        // example, answers 500 with "{}".
        QVERIFY(bed.service.overrideRoute(DevServiceOverride::answer("/api/user/node/1001", watchedStatus, watchedBody)));
        QVERIFY(bed.service.overrideRoute(DevServiceOverride::answer(
            "/api/media/101001", mediaStatus, emptyMediaList ? QByteArray("[]") : mediaStatus == 200 ? streamBody() : "{}")));
        controls()->playlistButton()->setChecked(true); // the strip is open
        const auto title = PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("3600"));

        // The checks that follow run before any answer arrives, so they test the synchronous part
        // of the tap.
        MYRPlayerPlaylistStrip::stripTapped(title);
        QVERIFY(controls()->loadingView()->isVisibleTo(controls()->view()));
        QVERIFY(!controls()->actionButton()->isEnabled());
        QVERIFY(!controls()->playlistButton()->isChecked());
        QCOMPARE(controls()->node(), title);

        // The first hook call marks the end of the tap's outcome, and by then the full expected
        // log must already be present.
        QVERIFY(bed.waitFor([&] { return !log.isEmpty(); }));
        QTEST(log, "told");
        // A negative start marks a row where the stream fails: the loading view is hidden again
        // and no media is set.
        if (start < 0) {
            QVERIFY(!controls()->loadingView()->isVisibleTo(controls()->view()));
            QVERIFY(player()->contentURL().isEmpty());
            return;
        }
        QCOMPARE(player()->contentURL(), bed.service.url(QStringLiteral("/media/demo/stream.m3u8")));
        // fake() is checked for null before its loads, so the wait also covers the time before the
        // fake engine exists.
        QVERIFY(bed.waitFor([] { return PlaybackTestBed::fake() && !PlaybackTestBed::fake()->loads.isEmpty(); }));
        // Exactly one load, at the watched position: featurePosition "42" gives 42.0, while a
        // missing position or a 500 answer gives 0.
        QCOMPARE(PlaybackTestBed::fake()->loadStarts, QList<double>{start});
        QVERIFY(!controls()->isAlreadyPlaying());
        // The watched time is fetched once per tap.
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/user/node/1001")).size(), 1);
    }

    // Only the latest of two quick taps plays.
    void aLaterTapWins()
    {
        QVERIFY(bed.service.overrideRoute(DevServiceOverride::answer("/api/media/101002", 200, streamBody())));
        QVERIFY(bed.service.overrideRoute(DevServiceOverride::answer("/api/media/101001", 200, streamBody())));
        MYRPlayerPlaylistStrip::stripTapped(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("3600")));
        // The second tap is made before the first one's media answer arrives.
        MYRPlayerPlaylistStrip::stripTapped(PlaybackTestBed::title(QStringLiteral("1002"), QStringLiteral("3600")));
        QVERIFY(bed.waitFor([&] { return log.contains("track:Video Open - 101002"); }));
        // Leaves time for a late answer to the first tap, so that any log it produced would show
        // up in the comparison.
        QTest::qWait(200);
        QCOMPARE(log, (QStringList{"switch:1002:1", "track:Video Open - 101002"}));
    }

    void endOfTheTappedTitle_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("told");
        const QStringList played{"switch:1001:1", "track:Video Open - 101001"};
        QTest::newRow("failed: the error is told")
            << "fail" << played + QStringList{"error:" + orvio::localizedString(QStringLiteral("VIDEO_ERROR"))};
        QTest::newRow("played to its end") << "end" << played;
        QTest::newRow("stopped") << "stop" << played;
    }

    // The title a tap started fails: "VIDEO_ERROR" is told, as for the watch
    // button's playback, once; a normal end or a stop tells nothing.
    void endOfTheTappedTitle()
    {
        QFETCH(QString, end);
        QVERIFY(bed.service.overrideRoute(DevServiceOverride::answer("/api/media/101001", 200, streamBody())));
        MYRPlayerPlaylistStrip::stripTapped(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("3600")));
        QVERIFY(bed.waitFor([] { return PlaybackTestBed::fake() && !PlaybackTestBed::fake()->loads.isEmpty(); }));
        // The media is made playable before it fails, ends or stops.
        PlaybackTestBed::fake()->open();
        if (end == QLatin1String("fail"))
            PlaybackTestBed::fake()->fail();
        else if (end == QLatin1String("end"))
            PlaybackTestBed::fake()->playToEnd();
        else
            player()->stop();
        player()->stop(); // the tidy-up's own stop finishes nothing more
        QFETCH(QStringList, told);
        QTRY_COMPARE(log, told); // an error is told after a delay
        // Waits out the error delay plus a 300 ms margin, so that a second error would have time
        // to appear.
        QTest::qWait(int(MYRPlayerPlaylistStrip::kErrorDelaySeconds * 1000) + 300);
        QCOMPARE(log, told); // and once; nothing follows a normal end
    }

    void stripOnTabletsOnly_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("tablet") << true;
        QTest::newRow("phone") << false;
    }

    // The strip is the playlist's horizontal form, on tablets only.
    void stripOnTabletsOnly()
    {
        QFETCH(bool, tablet);
        // A changed copy of the current profile is installed before the wiring reads it; cleanup
        // resets it.
        orvio::DeviceProfile profile = orvio::DeviceProfile::current();
        profile.setIdiom(tablet ? orvio::DeviceProfile::Idiom::Tablet : orvio::DeviceProfile::Idiom::Phone);
        profile.setScreenSize(tablet ? QSizeF(1024, 768) : QSizeF(568, 320));
        orvio::DeviceProfile::setCurrent(profile);
        MYRPlayerWiring::installPlaylistStrip();
        controls()->setNode(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("3600")));
        QCOMPARE(controls()->playlistButton()->isVisibleTo(controls()->view()), tablet);
        // Null when the controls' playlist view is not a MYRPlaylistView, which the phone row
        // allows.
        auto *strip = qobject_cast<MYRPlaylistView *>(controls()->playlistView());
        if (tablet) {
            QVERIFY(strip);
            QVERIFY(strip->isHorizontal());
            QCOMPARE(strip->parentWidget(), controls()->bottomBarView());
            // Opened, then closed again, so the strip is left as it was.
            controls()->playlistTapped();
            QVERIFY(strip->isVisibleTo(controls()->view()));
            controls()->playlistTapped();
        } else {
            QVERIFY(!strip || !strip->isVisibleTo(controls()->view()));
        }
    }
};

QTEST_MAIN(TestPlaybackStrip)
#include "tst_playback_strip.moc"
