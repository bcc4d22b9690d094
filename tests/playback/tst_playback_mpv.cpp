// The movie player on real libmpv (no picture, no sound) against the
// stand-in's HLS streams over HTTPS.
#include "PlaybackTestBed.h"
#include "SegmentFaults.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRTitlePlayback.h"
#include "platform/LocalizedString.h"
#include "platform/NotificationCenter.h"

#include <QTcpServer>
#include <QTemporaryFile>
#include <QTcpSocket>
#include <QtTest>

#include <cstdio>

#include <unistd.h>

using namespace MYRMoviePlayer;

namespace {

// What the process writes to its stderr (file descriptor 2, where libraries
// write) while one of these lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class TestPlaybackMpv : public QObject
{
    Q_OBJECT

    PlaybackTestBed bed;

private slots:
    void init() { QVERIFY(bed.setUp(PlaybackTestBed::Engine::Mpv)); }
    void cleanup() { bed.tearDown(); }

    // A signed-in viewer who watched half of a 900 s feature is at 450 s
    // when the player first says "playable", and plays on from there. The
    // stand-in plays the feature's 900 s as its 180 s demo stream five times
    // over with the timestamps of each pass moved on: 450 s is in the third
    // pass, and the player sees one stream of the feature's whole length.
    void resumesHalfWayOnceOpen()
    {
        QVERIFY(bed.signIn());
        MYRTitlePlayback playback;
        MYRTitlePlaybackHooks hooks;
        hooks.watchedProgress = [] { return 0.5f; };
        playback.setHooks(hooks);
        playback.setNode(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("900")));

        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        double atFirstPlayable = -1;
        QObject observer;
        orvio::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(kLoadStateDidChangeNotification), nullptr,
            [&](const orvio::Notification &) {
                if (atFirstPlayable < 0)
                    atFirstPlayable = player->currentPlaybackTime();
            });
        playback.watchTapped();
        const bool playing = bed.waitFor([&] { return player->playbackState() == PlaybackStatePlaying; }, 15000);
        QVERIFY2(playing, qPrintable(bed.events.join(QLatin1Char(' '))));
        QVERIFY2(qAbs(atFirstPlayable - 450) < 0.5, qPrintable(QString::number(atFirstPlayable)));
        // mpv reads the length from the playlist: within a frame of 900 s.
        QVERIFY2(qAbs(player->duration() - 900.0) < 0.5, qPrintable(QString::number(player->duration())));
        QVERIFY(bed.waitFor([&] { return player->currentPlaybackTime() >= 450.5; }));
        QVERIFY(player->currentPlaybackTime() < 460);
        QCOMPARE(MYRPlayerControlsViewController::sharedInstance()->isAlreadyPlaying(), true);
        QVERIFY(!bed.requestsTo(QStringLiteral("/media/demo/900s/stream.m3u8")).isEmpty());
        QVERIFY(!bed.requestsTo(QStringLiteral("/media/demo/900s/loop2/segment015.ts")).isEmpty());
    }

    // Played to its end the media pauses at its duration, then finishes with reason 0.
    void endPausesAtTheDurationThenFinishes()
    {
        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        double pausedAt = -1;
        QObject observer;
        orvio::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(kPlaybackStateDidChangeNotification), nullptr,
            [&](const orvio::Notification &) {
                if (player->playbackState() == PlaybackStatePaused)
                    pausedAt = player->currentPlaybackTime();
            });
        player->setContentURL(bed.service.url(QStringLiteral("/media/hls/stream.m3u8")));
        player->setCurrentPlaybackTime(33);
        player->play();
        QVERIFY(bed.waitFor([&] { return !bed.finishes.isEmpty(); }, 20000));
        QCOMPARE(bed.events.filter(QStringLiteral("finish")), QStringList{QStringLiteral("finish:0")});
        QVERIFY(bed.events.indexOf(QStringLiteral("state:2")) < bed.events.indexOf(QStringLiteral("finish:0")));
        QCOMPARE(pausedAt, player->duration());
        QVERIFY(qAbs(player->duration() - 36) < 0.5);
        QVERIFY(!bed.finishes.first().userInfo.contains(QStringLiteral("error")));

        // Played again after the end, it starts over and reports playing.
        bed.events.clear();
        player->play();
        QVERIFY(bed.waitFor([&] { return bed.events.contains(QStringLiteral("state:1")); }));
        QVERIFY(player->currentPlaybackTime() < 5);
    }

    // About a minute of media is read past the picture, not the whole title,
    // and nothing more while paused. The 900 s feature is 150 segments of
    // 6 s: a minute past the picture is eleven of them.
    void readsAboutAMinuteAhead()
    {
        const auto segmentRequests = [&] {
            int count = 0;
            for (const DevServiceRequest &request : bed.service.requests())
                count += request.path.startsWith(QLatin1String("/media/demo/900s/loop")) ? 1 : 0;
            return count;
        };
        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        player->setContentURL(bed.service.url(QStringLiteral("/media/demo/900s/stream.m3u8")));
        player->play();
        QVERIFY(bed.waitFor([&] { return player->currentPlaybackTime() >= 2; }, 15000));
        player->pause();
        QTest::qWait(4000);
        const int afterPause = segmentRequests();
        QTest::qWait(3000);
        QCOMPARE(segmentRequests(), afterPause);
        QVERIFY2(afterPause >= 10 && afterPause <= 16, qPrintable(QString::number(afterPause)));
    }

    // A second playback of the process (the player reset in between) writes
    // nothing of FFmpeg's to the app's stderr: no line per segment fetched.
    void keepsLibraryChatterOutOfTheOutput()
    {
        StderrCapture capture;
        for (int playback = 0; playback < 2; ++playback) {
            MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
            player->setContentURL(bed.service.url(QStringLiteral("/media/hls/stream.m3u8")));
            player->play();
            QVERIFY(bed.waitFor([&] { return player->currentPlaybackTime() >= 4; }, 15000));
            MYRMoviePlayerController::reset();
            QTest::qWait(100); // the old player goes
        }
        const QByteArray written = capture.text();
        QVERIFY2(!written.contains("segment") && !written.contains("Opening"), written.left(400).constData());
    }

    void brokenStreamFinishesWithAnError_data()
    {
        QTest::addColumn<QString>("stream");
        QTest::addColumn<bool>("plain"); // the address says http
        QTest::newRow("segments missing") << QStringLiteral("/media/broken/stream.m3u8") << false;
        QTest::newRow("playlist missing") << QStringLiteral("/media/hls/missing.m3u8") << false;
        QTest::newRow("plain http address") << QStringLiteral("/media/hls/stream.m3u8") << true;
    }

    // A stream that cannot be played ends with reason 1 and an "error"
    // entry, and the viewer is told "VIDEO_ERROR". An address over plain
    // http is one: nothing is sent to it.
    void brokenStreamFinishesWithAnError()
    {
        QFETCH(QString, stream);
        QFETCH(bool, plain);
        QVERIFY(bed.signIn());
        QUrl address = bed.service.url(stream);
        if (plain)
            address.setScheme(QStringLiteral("http"));
        const QByteArray body = QByteArray(R"({"mediaUrls":{"bcHLS":")") + address.toString().toUtf8()
                                + QByteArray(R"("}})");
        QVERIFY(bed.service.overrideRoute(DevServiceOverride::answer(QStringLiteral("/api/media/101001"), 200, body)));
        MYRTitlePlayback playback;
        QStringList errors;
        MYRTitlePlaybackHooks hooks;
        hooks.showError = [&](const QString &text) { errors << text; };
        playback.setHooks(hooks);
        playback.setNode(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("180")));
        playback.watchTapped();
        QVERIFY(bed.waitFor([&] { return !errors.isEmpty(); }, 20000));
        QCOMPARE(errors, QStringList{orvio::localizedString(QStringLiteral("VIDEO_ERROR"))});
        QCOMPARE(bed.events.filter(QStringLiteral("finish")), QStringList{QStringLiteral("finish:1")});
        QVERIFY(bed.finishes.first().userInfo.contains(QStringLiteral("error")));
        QVERIFY(!bed.events.contains(QStringLiteral("state:1")));
        for (const DevServiceRequest &request : bed.service.requests())
            QVERIFY2(request.tls, qPrintable(request.target));
    }

    void streamBreakingMidPlayFails_data()
    {
        QTest::addColumn<int>("goodSegments"); // how many segment requests are answered
        QTest::addColumn<bool>("closeConnection");
        QTest::addColumn<double>("playsPast");
        // The first two are the opening's probe at 0; the rest from 294 s on.
        QTest::newRow("segments answer 404") << 5 << false << 305.0;
        QTest::newRow("segments' connections close") << 5 << true << 305.0;
        // The end comes right after the start (before or after the player
        // says "playing"): mpv may pause there without telling its end, and
        // the picture froze while "playing".
        QTest::newRow("404 from the start's segment on") << 3 << false << 299.0;
    }

    // The stand-in's segments fail after the first few (6 s each): the
    // media finishes with reason 1, and the current time stays where
    // playback got to, not where it opened.
    void streamBreakingMidPlayFails()
    {
        QFETCH(int, goodSegments);
        QFETCH(bool, closeConnection);
        QFETCH(double, playsPast);
        QVERIFY(failSegmentsAfter(bed.service, QStringLiteral("/media/demo/900s/loop*"), goodSegments, closeConnection));

        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        player->setInitialPlaybackTime(300);
        player->setContentURL(bed.service.url(QStringLiteral("/media/demo/900s/stream.m3u8")));
        player->play();
        double reached = 0;
        QVERIFY(bed.waitFor([&] {
            if (player->playbackState() == PlaybackStatePlaying)
                reached = player->currentPlaybackTime();
            return !bed.finishes.isEmpty();
        }, 30000));
        QCOMPARE(bed.events.filter(QStringLiteral("finish")), QStringList{QStringLiteral("finish:1")});
        QVERIFY(bed.finishes.first().userInfo.contains(QStringLiteral("error")));
        const double after = player->currentPlaybackTime();
        QVERIFY2(after >= reached && after > playsPast && after < 320, qPrintable(QString::number(after)));
    }

    void playlistLeadsNowhereElse_data()
    {
        QTest::addColumn<QString>("segment"); // %1: the port of a plain listener on loopback
        QTest::newRow("http segment") << QStringLiteral("http://127.0.0.1:%1/segment.ts");
        QTest::newRow("https segment on another port") << QStringLiteral("https://127.0.0.1:%1/segment.ts");
        QTest::newRow("file segment") << QStringLiteral("file:///tmp/segment.ts");
        QTest::newRow("data segment") << QStringLiteral("data:video/mp2t;base64,R0dHRw==");
    }

    // An https playlist whose segments lie elsewhere (plain http, another
    // port of this machine, a file): no request reaches a plain listener,
    // and the playback fails as a broken stream does.
    void playlistLeadsNowhereElse()
    {
        QFETCH(QString, segment);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        int connections = 0;
        QByteArray received;
        connect(&listener, &QTcpServer::newConnection, &listener, [&] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                    received += socket->readAll();
                    socket->abort();
                });
            }
        });
        const QString address =
            segment.contains(QLatin1String("%1")) ? segment.arg(listener.serverPort()) : segment;
        QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n";
        for (int i = 0; i < 3; ++i)
            playlist += "#EXTINF:3.0,\n" + address.toUtf8() + "\n";
        playlist += "#EXT-X-ENDLIST\n";
        DevServiceOverride hostile = DevServiceOverride::answer(QStringLiteral("/media/hostile/stream.m3u8"), 200, playlist);
        hostile.contentType = QStringLiteral("application/vnd.apple.mpegurl");
        QVERIFY(bed.service.overrideRoute(hostile));

        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        player->setContentURL(bed.service.url(QStringLiteral("/media/hostile/stream.m3u8")));
        player->play();
        QVERIFY(bed.waitFor([&] { return !bed.finishes.isEmpty(); }, 20000));
        QCOMPARE(bed.events.filter(QStringLiteral("finish")), QStringList{QStringLiteral("finish:1")});
        QVERIFY(!bed.events.contains(QStringLiteral("state:1")));
        QVERIFY(!bed.service.requestsTo(QStringLiteral("/media/hostile/stream.m3u8")).isEmpty());
        QVERIFY2(!received.contains("GET"), received.constData());
        if (segment.startsWith(QLatin1String("http:")))
            QCOMPARE(connections, 0);
    }
};

QTEST_MAIN(TestPlaybackMpv)
#include "tst_playback_mpv.moc"
