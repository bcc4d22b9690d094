#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvio::devservice::looped {

// One segment of an HLS playlist: its length and file name.
struct Segment
{
    double seconds = 0;
    QString file;
};

// The segments of a VOD playlist, in order.
QList<Segment> readPlaylist(const QByteArray &playlist);

// A playlist of `seconds` (rounded up to whole segments) made of `base`'s
// segments played again and again: the n-th pass names its segments
// "loop<n>/<file>", which loopSegment() serves with shifted timestamps.
QByteArray loopedPlaylist(const QList<Segment> &base, int seconds);

// An MPEG-TS segment with every timestamp (PCR, PTS, DTS) moved later by
// `seconds`, so that the passes of a looped stream follow one another
// without a break. Packets that are not 188-byte TS packets are left as they are.
QByteArray shiftTimestamps(QByteArray segment, double seconds);

} // namespace orvio::devservice::looped
