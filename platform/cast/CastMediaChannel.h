#pragma once

#include "platform/cast/CastChannel.h"
#include "platform/cast/CastError.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QUrl>

#include <optional>

// What is shown on the receiver about the media: its kind, texts and one image.
struct CastMediaMetadata
{
    enum Type { Generic = 0, Movie = 1, TVShow = 2 };

    int metadataType = Movie;
    QString title;
    QString artist;  // left out when empty
    QString studio;  // left out when empty
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;
    QUrl imageURL;   // left out when empty
    int imageWidth = 0;
    int imageHeight = 0;

    QJsonObject toJson() const;
};

// The media item a receiver loads.
struct CastMediaInformation
{
    enum StreamType { None = 0, Buffered = 1, Live = 2 };

    QString contentID;   // the stream's address
    int streamType = Buffered;
    QString contentType;
    CastMediaMetadata metadata;
    double streamDuration = 0;

    QJsonObject toJson() const;
};

// The receiver's playback, as last reported.
struct CastMediaStatus
{
    enum PlayerState { Unknown = 0, Idle = 1, Playing = 2, Paused = 3, Buffering = 4 };

    qint64 mediaSessionID = 0;
    int playerState = Unknown;
    double streamPosition = 0;
    double playbackRate = 1;
    double streamDuration = 0; // of the loaded media; 0 when unknown
    QString contentID;         // the address of the loaded media; empty when unknown
};

// The media namespace of the connected receiver application: load, play,
// pause, stop, seek, and the receiver's status.
class CastMediaChannel : public CastChannel
{
    Q_OBJECT

public:
    explicit CastMediaChannel(QObject *parent = nullptr);

    // Each returns the request id sent, or 0 when nothing could be sent.
    int requestStatus();
    int loadMedia(const CastMediaInformation &media, bool autoplay, double playPosition);
    int play();
    int pause();
    int stop();
    int seekToTimeInterval(double position);

    // The last status, or nothing before the first one.
    const std::optional<CastMediaStatus> &mediaStatus() const { return m_status; }
    // The position now: the last reported position, moved on by the time
    // since the report while the receiver plays; while a seek has not been
    // answered yet, the position asked for; -1 before any status.
    double approximateStreamPosition() const;

signals:
    void didCompleteLoad(qint64 mediaSessionID);
    void didFailToLoad(const CastError &error);
    void didUpdateStatus();
    void didUpdateMetadata();
    // A media status message answered `requestId` (0: unasked), whether it
    // held a usable status, none (nothing loaded) or an unusable one.
    void didReceiveStatusReply(int requestId);

protected:
    void didReceiveMessage(const QJsonObject &payload) override;
    void didDisconnect() override;

private:
    int sendSessionCommand(const char *type, QJsonObject payload = {});
    // Reads one status of a MEDIA_STATUS over the last one; nothing when a
    // time in it is not a number of seconds from 0 to 10^7, or its media
    // session id is no whole number from 0 to 2^53.
    std::optional<CastMediaStatus> readStatus(const QJsonObject &status) const;

    std::optional<CastMediaStatus> m_status;
    QElapsedTimer m_statusAge;
    int m_loadRequestId = 0;
    // The seek asked for and not answered yet (request id 0: none).
    int m_seekRequestId = 0;
    double m_seekPosition = 0;
};
