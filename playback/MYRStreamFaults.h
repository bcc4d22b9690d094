#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the engine's log tells of a stream's fetches: how many segments were
// opened, which fetches failed, and how many failed in a row. Fed with
// libmpv's log lines (at level "v": FFmpeg's "Opening '…' for reading" of
// each segment is there). Only evidence that the media could not be fetched
// or read counts: a failed segment or playlist open, an HTTP error, a broken
// TLS or TCP connection. Everything else at error level (the audio output
// that cannot open, a decoder meeting a damaged frame that playback
// survives) is not about the stream and is ignored.
class MYRStreamFaults
{
public:
    // Failed segment fetches in a row (retries of one segment included) with
    // no segment fetched between them, after which the stream is taken for
    // broken and no more requests are made.
    static constexpr int kFailedFetchesInARow = 3;
    // How much shorter than its listed length each segment may be (lengths
    // rounded up to whole seconds) without the end counting as unreadable.
    static constexpr double kRoundingPerSegment = 1.0;
    // The share of a media's length that rounded-up segment lengths may add
    // at most (segments of 4 s or more): an end that misses more than that,
    // with no fetch failed, had segments that held no media.
    static constexpr double kRoundedShare = 0.25;

    // Forgets everything (a new media).
    void clear();
    // One line of the log: its module prefix ("ffmpeg/demuxer"), level and text.
    void take(const QByteArray &prefix, const QByteArray &level, const QByteArray &text);

    int segmentsOpened() const { return m_segmentsOpened; }
    int failedFetches() const { return m_failedFetches; }
    int failedFetchesInARow() const { return m_failedInARow; }
    bool tooManyFailuresInARow() const { return m_failedInARow >= kFailedFetchesInARow; }
    // The lines that told of failed fetches, oldest first (for messages).
    const QStringList &evidence() const { return m_evidence; }

    // Whether an end at `reached` seconds of a media `duration` long comes
    // from a stream that could not be fetched or read: well before the
    // length (more than `margin`), and either a fetch failed, or more is
    // missing than the segments' rounded lengths explain (segments that were
    // answered with something that is no media): a second a segment fetched,
    // and never less than kRoundedShare of the length. Segments holding no
    // media only at the very end of a title pass for its normal end.
    bool explainsEarlyEnd(double reached, double duration, double margin) const;

private:
    int m_segmentsOpened = 0;
    int m_failedFetches = 0;
    int m_failedInARow = 0;
    bool m_openPending = false; // the last open has not failed (yet)
    QStringList m_evidence;
};
