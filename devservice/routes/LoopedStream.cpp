/*
 * Builds a long, looping HLS stream out of one short one. readPlaylist parses segment durations
 * and files from a media playlist. loopedPlaylist repeats them under "loop<pass>/" prefixes until
 * a requested length is reached. shiftTimestamps moves the MPEG-TS clocks of a segment by a given
 * time so that time keeps rising across repetitions. All timestamps are 33-bit 90 kHz values that
 * wrap modulo 2^33.
 */
#include "devservice/routes/LoopedStream.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

namespace orvio::devservice::looped {

namespace {

// Transport stream packets have a fixed size of 188 bytes.
constexpr int kPacketSize = 188;
// PTS, DTS and PCR base are 33-bit counters; sums are masked so they wrap.
constexpr std::uint64_t kTimestampMask = (std::uint64_t(1) << 33) - 1;

// Reassembles a PTS or DTS from its five bytes (3, 15 and 15 bits) and drops the marker bits
// between them.
std::uint64_t readTimestamp(const unsigned char *p)
{
    return (std::uint64_t(p[0] >> 1) & 0x07) << 30 | std::uint64_t(p[1]) << 22 | std::uint64_t(p[2] >> 1) << 15
           | std::uint64_t(p[3]) << 7 | std::uint64_t(p[4] >> 1);
}

// Writes the value back in the same layout, keeping the high four bits of p[0] and setting each
// marker bit to 1.
void writeTimestamp(unsigned char *p, std::uint64_t value)
{
    value &= kTimestampMask;
    p[0] = static_cast<unsigned char>((p[0] & 0xf0) | ((value >> 29) & 0x0e) | 0x01);
    p[1] = static_cast<unsigned char>(value >> 22);
    p[2] = static_cast<unsigned char>(((value >> 14) & 0xfe) | 0x01);
    p[3] = static_cast<unsigned char>(value >> 7);
    p[4] = static_cast<unsigned char>(((value << 1) & 0xfe) | 0x01);
}

// The 33-bit base of a program clock reference (its 9-bit extension is kept).
void shiftPcr(unsigned char *p, std::uint64_t ticks)
{
    // The base fills the first four bytes plus the top bit of p[4]; the other seven bits of p[4]
    // stay as they were.
    std::uint64_t base = std::uint64_t(p[0]) << 25 | std::uint64_t(p[1]) << 17 | std::uint64_t(p[2]) << 9
                         | std::uint64_t(p[3]) << 1 | std::uint64_t(p[4] >> 7);
    base = (base + ticks) & kTimestampMask;
    p[0] = static_cast<unsigned char>(base >> 25);
    p[1] = static_cast<unsigned char>(base >> 17);
    p[2] = static_cast<unsigned char>(base >> 9);
    p[3] = static_cast<unsigned char>(base >> 1);
    p[4] = static_cast<unsigned char>(((base & 1) << 7) | (p[4] & 0x7f));
}

bool hasOptionalPesHeader(unsigned char streamId)
{
    // Padding, private stream 2, ECM/EMM, DSM-CC, H.222.1 type E and the
    // directory carry no PTS/DTS header.
    return streamId != 0xbc && streamId != 0xbe && streamId != 0xbf && streamId != 0xf0 && streamId != 0xf1
           && streamId != 0xff && streamId != 0xf2 && streamId != 0xf8;
}

} // namespace

QList<Segment> readPlaylist(const QByteArray &playlist)
{
    QList<Segment> segments;
    // -1 means no pending #EXTINF; a URI line counts only after a positive duration, and only
    // once.
    double pending = -1;
    for (const QByteArray &rawLine : playlist.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith("#EXTINF:")) {
            // The duration is the text between "#EXTINF:" and the comma: "#EXTINF:6.006,intro"
            // gives 6.006.
            pending = line.mid(8, line.indexOf(',') - 8).toDouble();
        } else if (!line.isEmpty() && !line.startsWith('#') && pending > 0) {
            segments.append({pending, QString::fromLatin1(line)});
            pending = -1;
        }
    }
    return segments;
}

QByteArray loopedPlaylist(const QList<Segment> &base, int seconds)
{
    QByteArray body;
    double target = 0;
    for (const Segment &segment : base)
        target = std::max(target, segment.seconds);
    // The target duration is the longest segment rounded up, so 6.006 gives 7.
    body += "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + QByteArray::number(int(std::ceil(target)))
            + "\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    double total = 0;
    // Passes are appended until the total reaches `seconds`, so the list can run past it by up to
    // one segment: two 6 s segments with seconds=20 give four entries, 24 s in all. An empty base,
    // or seconds of 0 or less, gives only the header and the end tag.
    for (int pass = 0; !base.isEmpty() && total < seconds; ++pass) {
        for (const Segment &segment : base) {
            if (total >= seconds)
                break;
            // Pass 1 of "a.ts" is listed as "loop1/a.ts", so each repetition is a URI of its own.
            body += "#EXTINF:" + QByteArray::number(segment.seconds, 'f', 6) + ",\nloop" + QByteArray::number(pass)
                    + '/' + segment.file.toLatin1() + '\n';
            total += segment.seconds;
        }
    }
    body += "#EXT-X-ENDLIST\n";
    return body;
}

QByteArray shiftTimestamps(QByteArray segment, double seconds)
{
    // Seconds become 90 kHz ticks, so 30 s is 2,700,000.
    const auto ticks = static_cast<std::uint64_t>(std::llround(seconds * 90000.0));
    auto *data = reinterpret_cast<unsigned char *>(segment.data());
    // Walks whole packets from offset 0; a trailing partial packet is left as it is, and a packet
    // without the 0x47 sync byte is skipped, not resynchronised.
    for (qsizetype at = 0; at + kPacketSize <= segment.size(); at += kPacketSize) {
        unsigned char *packet = data + at;
        if (packet[0] != 0x47)
            continue;
        const bool unitStart = packet[1] & 0x40;
        const int adaptation = (packet[3] >> 4) & 0x03;
        int payload = 4;
        if (adaptation & 0x02) {
            const int length = packet[4];
            // A PCR needs the adaptation field's PCR flag and at least 7 bytes (the flags plus a
            // 6-byte PCR); the payload then starts after the field.
            if (length > 0 && 5 + length <= kPacketSize && (packet[5] & 0x10) && length >= 7)
                shiftPcr(packet + 6, ticks);
            payload = 5 + length;
        }
        // Only a packet that carries a payload and starts a PES unit can hold a PES header; 14
        // bytes reach from the start code through the PTS.
        if (!(adaptation & 0x01) || !unitStart || payload + 14 > kPacketSize)
            continue;
        unsigned char *pes = packet + payload;
        // A PES header begins with the start code 00 00 01 and then the stream id.
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || !hasOptionalPesHeader(pes[3]))
            continue;
        // The top two flag bits are the PTS/DTS flags: 2 is PTS only and 3 is PTS and DTS.
        const int flags = pes[7] >> 6;
        if (flags & 0x02)
            writeTimestamp(pes + 9, readTimestamp(pes + 9) + ticks);
        // The DTS follows the PTS at byte 14 and must fit whole inside the packet.
        if (flags == 0x03 && payload + 19 <= kPacketSize)
            writeTimestamp(pes + 14, readTimestamp(pes + 14) + ticks);
    }
    // The segment was taken by value, so the caller's bytes are untouched.
    return segment;
}

} // namespace orvio::devservice::looped
