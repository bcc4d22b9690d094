// The state of one playback and what the engine's log tells of a stream:
// the table of allowed moves (close from everywhere, nothing after a
// failure or a close, an ended media played again), and which log lines
// count as a stream that cannot be fetched or read.
#include "playback/MYRPlaybackState.h"
#include "playback/MYRStreamFaults.h"

#include <QtTest>

using MYRPlayback::Phase;

Q_DECLARE_METATYPE(Phase)

namespace {

const QList<Phase> kAll = {Phase::Opening, Phase::Loading, Phase::Playing, Phase::Paused,  Phase::Seeking,
                           Phase::Stalled, Phase::Casting, Phase::Ended,   Phase::Failed,  Phase::Closed};

struct LogLine
{
    const char *prefix;
    const char *level;
    const char *text;
};

MYRStreamFaults read(const QList<LogLine> &lines)
{
    MYRStreamFaults faults;
    for (const LogLine &line : lines)
        faults.take(line.prefix, line.level, line.text);
    return faults;
}

LogLine opening(int segment)
{
    static QList<QByteArray> texts;
    texts << QStringLiteral("https: Opening 'https://127.0.0.1:1/media/demo/900s/loop0/segment%1.ts' for reading\n")
                 .arg(segment, 3, 10, QLatin1Char('0'))
                 .toLatin1();
    return {"ffmpeg", "v", texts.last().constData()};
}

LogLine failed(int segment)
{
    static QList<QByteArray> texts;
    texts << QStringLiteral("hls: Failed to open segment %1 of playlist 0\n").arg(segment).toLatin1();
    return {"ffmpeg/demuxer", "warn", texts.last().constData()};
}

const LogLine kHttp404{"ffmpeg", "warn", "https: HTTP error 404 Not Found\n"};
const LogLine kPullError{"ffmpeg", "error", "tls: Error in the pull function.\n"};

} // namespace

Q_DECLARE_METATYPE(LogLine)

class TestPlaybackState : public QObject
{
    Q_OBJECT

private slots:
    // Close is allowed from every state but Closed; nothing leaves Failed
    // or Closed; a new state object starts opening.
    void closeFromEveryStateAndNothingAfterTheEnd()
    {
        QCOMPARE(MYRPlaybackState().phase(), Phase::Opening);
        for (Phase from : kAll) {
            QCOMPARE(MYRPlaybackState::isAllowed(from, Phase::Closed), from != Phase::Closed);
            for (Phase to : kAll) {
                if (from == Phase::Failed || from == Phase::Closed)
                    QVERIFY2(!MYRPlaybackState::isAllowed(from, to) || to == Phase::Closed,
                             MYRPlayback::phaseName(to));
                if (from == to)
                    QVERIFY2(!MYRPlaybackState::isAllowed(from, to), MYRPlayback::phaseName(to));
            }
        }
    }

    void moves_data()
    {
        QTest::addColumn<QList<Phase>>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a media played") << QList<Phase>{Phase::Loading, Phase::Playing, Phase::Paused, Phase::Playing,
                                                        Phase::Ended} << true;
        QTest::newRow("a resume jump at the start") << QList<Phase>{Phase::Loading, Phase::Seeking, Phase::Playing} << true;
        QTest::newRow("a stall and its end") << QList<Phase>{Phase::Loading, Phase::Playing, Phase::Stalled,
                                                             Phase::Playing} << true;
        QTest::newRow("paused while waiting for data") << QList<Phase>{Phase::Loading, Phase::Playing, Phase::Stalled,
                                                                       Phase::Paused} << true;
        QTest::newRow("casting and back") << QList<Phase>{Phase::Loading, Phase::Playing, Phase::Casting,
                                                          Phase::Seeking, Phase::Paused} << true;
        QTest::newRow("played again after its end") << QList<Phase>{Phase::Loading, Phase::Playing, Phase::Ended,
                                                                    Phase::Loading} << true;
        QTest::newRow("an address refused at once") << QList<Phase>{Phase::Failed} << true;
        QTest::newRow("playing before it was loaded") << QList<Phase>{Phase::Playing} << false;
        QTest::newRow("a failed media played again") << QList<Phase>{Phase::Loading, Phase::Failed, Phase::Loading}
                                                     << false;
        QTest::newRow("a closed media playing") << QList<Phase>{Phase::Loading, Phase::Closed, Phase::Playing} << false;
        QTest::newRow("resumed into a wait for data") << QList<Phase>{Phase::Loading, Phase::Paused, Phase::Stalled}
                                                      << true;
        QTest::newRow("a jump before the media was taken") << QList<Phase>{Phase::Seeking} << false;
    }

    // A path of moves from opening is taken whole, or stops at the first
    // move the table refuses, leaving the state where it was.
    void moves()
    {
        QFETCH(QList<Phase>, path);
        QFETCH(bool, allowed);
        MYRPlaybackState state;
        bool all = true;
        for (Phase to : path) {
            const Phase before = state.phase();
            if (!state.moveTo(to)) {
                all = false;
                QCOMPARE(state.phase(), before);
                break;
            }
        }
        QCOMPARE(all, allowed);
    }

    void busyAndOver()
    {
        for (Phase phase : kAll) {
            const bool busy = phase == Phase::Opening || phase == Phase::Loading || phase == Phase::Seeking
                              || phase == Phase::Stalled;
            QCOMPARE(MYRPlaybackState::isBusy(phase), busy);
        }
        MYRPlaybackState state;
        QVERIFY(state.moveTo(Phase::Loading) && state.moveTo(Phase::Playing) && state.moveTo(Phase::Ended));
        QVERIFY(state.isOver());
    }

    void streamFaults_data()
    {
        QTest::addColumn<QList<LogLine>>("log");
        QTest::addColumn<int>("failedInARow");
        QTest::addColumn<bool>("broken");   // too many failures in a row
        QTest::addColumn<double>("endedAt"); // of 60 s
        QTest::addColumn<bool>("earlyEndIsAFault");

        // Ten segments of 6 s fetched; the end 12 s early has no evidence
        // and less missing than ten rounded lengths: the stream's own end.
        QList<LogLine> healthy;
        for (int i = 0; i < 10; ++i)
            healthy << opening(i);
        QTest::newRow("healthy, lengths rounded up") << healthy << 0 << false << 49.0 << false;
        // Opened late in the media (a resume): few segments fetched, the
        // rounding of every segment before still shows at the end.
        QTest::newRow("resumed near the end, lengths rounded up") << QList<LogLine>{opening(7), opening(8), opening(9)}
                                                                  << 0 << false << 45.0 << false;
        // What is not about fetching counts for nothing.
        QList<LogLine> noise = healthy;
        noise << LogLine{"ao/alsa", "error", "Playback open error: No such file or directory\n"}
              << LogLine{"ffmpeg/video", "error", "h264: error while decoding MB 12 7, bytestream -5\n"}
              << LogLine{"vo/gpu", "error", "Could not create device.\n"};
        QTest::newRow("audio output and damaged frames") << noise << 0 << false << 49.0 << false;
        // Four segments of media, the rest answered with no media at all.
        QList<LogLine> junk;
        for (int i = 0; i < 10; ++i)
            junk << opening(i);
        QTest::newRow("segments that are no media") << junk << 0 << false << 24.0 << true;
        // One segment fails once, then comes: the stream goes on.
        QList<LogLine> blip = {opening(3), kHttp404, failed(3), opening(3), opening(4), opening(5)};
        QTest::newRow("one failed fetch") << blip << 0 << false << 59.0 << false;
        QTest::newRow("one failed fetch, then an early end") << blip << 0 << false << 30.0 << true;
        // Retries of one segment and the next ones failing: broken.
        QList<LogLine> broken = {opening(3), opening(4), kHttp404, failed(4), opening(4), kHttp404, failed(4),
                                 opening(5), kPullError, failed(5)};
        QTest::newRow("three failed fetches in a row") << broken << 3 << true << 24.0 << true;
        QList<LogLine> twice = {opening(4), kHttp404, failed(4), opening(4), kHttp404, failed(4), opening(4), opening(5)};
        QTest::newRow("two failures, then a segment") << twice << 0 << false << 59.0 << false;
        // The playlist itself could not be opened.
        QList<LogLine> playlist = {LogLine{"ffmpeg", "warn", "https: HTTP error 404 Not Found\n"},
                                   LogLine{"stream", "error", "Failed to open https://127.0.0.1:1/media/x.m3u8.\n"}};
        QTest::newRow("playlist missing") << playlist << 0 << false << 0.0 << true;
    }

    void streamFaults()
    {
        QFETCH(QList<LogLine>, log);
        QFETCH(int, failedInARow);
        QFETCH(bool, broken);
        QFETCH(double, endedAt);
        QFETCH(bool, earlyEndIsAFault);
        const MYRStreamFaults faults = read(log);
        QCOMPARE(faults.failedFetchesInARow(), failedInARow);
        QCOMPARE(faults.tooManyFailuresInARow(), broken);
        QCOMPARE(faults.explainsEarlyEnd(endedAt, 60, 2), earlyEndIsAFault);
        // An end at the length is never a fault.
        QVERIFY(!faults.explainsEarlyEnd(59.5, 60, 2));
    }

    // Playlist reloads are no segments.
    void playlistOpensAreNotSegments()
    {
        const MYRStreamFaults faults =
            read({{"ffmpeg/demuxer", "v", "hls: Opening 'https://h/media/stream.m3u8?x=1' for reading\n"},
                  {"ffmpeg/demuxer", "v", "hls: Opening 'https://h/media/s1.ts' for reading\n"}});
        QCOMPARE(faults.segmentsOpened(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackState)
#include "tst_playback_state.moc"
