#include "playback/MYRStreamFaults.h"

#include <algorithm>

namespace {

// Only FFmpeg's network and demuxer modules and mpv's stream layer speak of fetches.
bool isFetchModule(const QByteArray &prefix)
{
    return prefix.startsWith("ffmpeg") || prefix == "stream" || prefix == "lavf";
}

bool isPlaylistAddress(const QByteArray &text)
{
    const int start = text.indexOf('\'');
    const int end = text.indexOf('\'', start + 1);
    if (start < 0 || end < 0)
        return false;
    QByteArray address = text.mid(start + 1, end - start - 1);
    if (const int query = address.indexOf('?'); query >= 0)
        address.truncate(query);
    return address.endsWith(".m3u8") || address.endsWith(".m3u");
}

// A failed segment fetch, once its retries are given up on by FFmpeg's HLS reader.
bool isFailedSegment(const QByteArray &text)
{
    return text.contains("Failed to open segment");
}

// The fetch under way failed: an HTTP error status, a connection that broke
// or was refused, a playlist or first segment that could not be loaded.
bool isFailedFetch(const QByteArray &text)
{
    return isFailedSegment(text) || text.contains("HTTP error") || text.contains("Error in the pull function")
           || text.contains("IO error") || text.contains("Connection refused")
           || (text.contains("Connection to") && text.contains("failed")) || text.contains("Failed to open")
           || text.contains("Failed to reload playlist") || text.contains("Error when loading first segment")
           || text.contains("Server returned");
}

} // namespace

void MYRStreamFaults::clear()
{
    *this = MYRStreamFaults();
}

void MYRStreamFaults::take(const QByteArray &prefix, const QByteArray &level, const QByteArray &text)
{
    Q_UNUSED(level);
    if (!isFetchModule(prefix))
        return;
    if (text.contains("Opening '") && text.contains("' for reading")) {
        // The open before this one was not followed by a failure: it was fetched.
        if (m_openPending)
            m_failedInARow = 0;
        m_openPending = true;
        if (!isPlaylistAddress(text))
            ++m_segmentsOpened;
        return;
    }
    // "keepalive request failed" is followed by a fresh attempt: not a failure yet.
    if (text.contains("keepalive request failed") || !isFailedFetch(text))
        return;
    m_openPending = false;
    if (m_evidence.size() < 20)
        m_evidence << QString::fromUtf8(prefix) + QStringLiteral(": ") + QString::fromUtf8(text).trimmed();
    if (isFailedSegment(text)) {
        ++m_failedFetches;
        ++m_failedInARow;
    } else if (!text.contains("HTTP error") && !text.contains("Error in the pull function")
               && !text.contains("IO error")) {
        // A playlist or a stream that could not be opened at all.
        ++m_failedFetches;
    }
}

bool MYRStreamFaults::explainsEarlyEnd(double reached, double duration, double margin) const
{
    if (duration <= 0 || reached >= duration - margin)
        return false;
    if (m_failedFetches > 0)
        return true;
    // Lengths rounded up to whole seconds overstate a segment by less than a
    // second: a quarter of the length for segments of 4 s. (Only the
    // segments fetched are counted, so that share covers the others.)
    const double rounding = std::max(m_segmentsOpened * kRoundingPerSegment, duration * kRoundedShare);
    return duration - reached > rounding + margin;
}
