// The movie player on real libmpv (no picture, no sound) against the
// stand-in's HLS streams over HTTPS.
#include "PlaybackTestBed.h"
#include "SegmentFaults.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvBackend.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRTitlePlayback.h"
#include "platform/LocalizedString.h"
#include "platform/NotificationCenter.h"

#include <QFile>
#include <QSet>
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
        // The first two are the opening's probe at 0; the rest from 294 s on.
        QTest::newRow("segments answer 404") << 5 << false;
        QTest::newRow("segments' connections close") << 5 << true;
        // The end comes right after the start (before or after the player
        // says "playing"): mpv may pause there without telling its end, and
        // the picture froze while "playing".
        QTest::newRow("404 from the start's segment on") << 3 << false;
    }

    // The stand-in's segments fail after the first few (6 s each): the
    // media finishes with reason 1 once the failures are met (read ahead of
    // the picture), and the current time stays where playback got to, never
    // behind it and never back where it opened before playing.
    void streamBreakingMidPlayFails()
    {
        QFETCH(int, goodSegments);
        QFETCH(bool, closeConnection);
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
        QVERIFY2(after >= reached && after >= 299.9 && after < 320, qPrintable(QString::number(after)));
    }

    void aNormalEndIsNeverAFailure_data()
    {
        QTest::addColumn<QString>("fault");
        // No audio device here: the first outputs tried fail, loudly, then "null" plays.
        QTest::newRow("audio through a failing output") << QStringLiteral("audio");
        // A segment whose pictures are damaged: the decoder says so, playback goes on.
        QTest::newRow("a damaged frame in a good segment") << QStringLiteral("damaged");
        // Whole-second lengths that overstate each 3 s segment: listed 48 s, 36 s of media.
        QTest::newRow("lengths listed rounded up") << QStringLiteral("rounded");
    }

    // The short stream played from 30 s to its end finishes with reason 0,
    // whatever else the engine's log says at error level.
    void aNormalEndIsNeverAFailure()
    {
        QFETCH(QString, fault);
        QString stream = QStringLiteral("/media/hls/stream.m3u8");
        if (fault == QLatin1String("audio")) {
            MYRMoviePlayerController::setBackendFactory([] {
                MYRMpvBackend::Options options{false, true};
                options.audioDrivers = "alsa,null";
                return std::make_unique<MYRMpvBackend>(options);
            });
            MYRMoviePlayerController::reset();
        } else if (fault == QLatin1String("damaged")) {
            QFile file(QStringLiteral(ORVIO_DEVSERVICE_MEDIA_DIR "/segment010.ts"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray segment = file.readAll();
            // The payload of a run of transport packets a third of the way in,
            // their headers kept: the stream stays a stream, its pictures break.
            for (qsizetype packet = segment.size() / 3 / 188 * 188; packet < segment.size() / 2; packet += 188)
                for (qsizetype at = packet + 24; at < packet + 188; ++at)
                    segment[at] = char(segment[at] ^ 0x5a);
            DevServiceOverride damaged;
            damaged.path = QStringLiteral("/media/hls/segment010.ts");
            damaged.status = 200;
            damaged.bodyBase64 = segment.toBase64();
            damaged.contentType = QStringLiteral("video/mp2t");
            QVERIFY(bed.service.overrideRoute(damaged));
        } else {
            QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-PLAYLIST-TYPE:VOD\n";
            for (int i = 0; i < 12; ++i)
                playlist += "#EXTINF:4,\nsegment" + QByteArray::number(i).rightJustified(3, '0') + ".ts\n";
            playlist += "#EXT-X-ENDLIST\n";
            DevServiceOverride rounded = DevServiceOverride::answer(QStringLiteral("/media/hls/rounded.m3u8"), 200, playlist);
            rounded.contentType = QStringLiteral("application/vnd.apple.mpegurl");
            QVERIFY(bed.service.overrideRoute(rounded));
            stream = QStringLiteral("/media/hls/rounded.m3u8");
        }
        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        player->setContentURL(bed.service.url(stream));
        player->setCurrentPlaybackTime(fault == QLatin1String("damaged") ? 28 : 30);
        player->play();
        QVERIFY(bed.waitFor([&] { return !bed.finishes.isEmpty(); }, 30000));
        QCOMPARE(bed.events.filter(QStringLiteral("finish")), QStringList{QStringLiteral("finish:0")});
        QVERIFY(!bed.finishes.first().userInfo.contains(QStringLiteral("error")));
        QCOMPARE(player->phase(), MYRPlayback::Phase::Ended);
        if (fault == QLatin1String("rounded"))
            QVERIFY2(player->duration() > 47, qPrintable(QString::number(player->duration())));
    }

    void brokenStreamStopsAfterAFewFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("segments answer 404") << QStringLiteral("404");
        QTest::newRow("segments' connections close") << QStringLiteral("closed");
        QTest::newRow("segments answer text") << QStringLiteral("junk");
    }

    // Segments fail after the first six (6 s each) of a 900 s stream: the
    // media fails as soon as that is certain, while the picture still has
    // good media before it, and the rest of the stream is not walked: a few
    // requests of the failing segments, no retries of each later one.
    void brokenStreamStopsAfterAFewFailures()
    {
        QFETCH(QString, fault);
        const QString segments = QStringLiteral("/media/demo/900s/loop*");
        if (fault == QLatin1String("junk")) {
            DevServiceOverride first;
            first.path = segments;
            first.times = 6;
            DevServiceOverride junk = DevServiceOverride::answer(segments, 200, "<html>no video here</html>");
            junk.contentType = QStringLiteral("video/mp2t");
            QVERIFY(bed.service.overrideRoute(first) && bed.service.overrideRoute(junk));
        } else {
            QVERIFY(failSegmentsAfter(bed.service, segments, 6, fault == QLatin1String("closed")));
        }
        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        player->setContentURL(bed.service.url(QStringLiteral("/media/demo/900s/stream.m3u8")));
        player->play();
        QVERIFY(bed.waitFor([&] { return !bed.finishes.isEmpty(); }, 30000));
        QCOMPARE(bed.events.filter(QStringLiteral("finish")), QStringList{QStringLiteral("finish:1")});
        QVERIFY(bed.finishes.first().userInfo.contains(QStringLiteral("error")));
        QCOMPARE(player->phase(), MYRPlayback::Phase::Failed);
        QVERIFY2(player->currentPlaybackTime() < 30, qPrintable(QString::number(player->currentPlaybackTime())));
        QTest::qWait(2000); // nothing more goes out
        int requests = 0;
        QSet<QString> distinct;
        for (const DevServiceRequest &request : bed.service.requests()) {
            if (request.path.startsWith(QLatin1String("/media/demo/900s/loop"))) {
                ++requests;
                distinct << request.path;
            }
        }
        qInfo("%d segment requests, %d distinct", requests, int(distinct.size()));
        // 6 answered (two of them the opening's probe), then the failing ones.
        // Segments answered with text make FFmpeg say nothing: the rest of
        // the list is read once (no retries), and the end judged when the
        // demuxer meets it. Failing fetches stop after a few.
        if (fault == QLatin1String("junk"))
            QVERIFY2(requests <= distinct.size() + 2, qPrintable(QString::number(requests)));
        else
            QVERIFY2(requests <= 16, qPrintable(QString::number(requests)));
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
