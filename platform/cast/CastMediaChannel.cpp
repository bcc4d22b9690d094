#include "platform/cast/CastMediaChannel.h"

#include "platform/cast/CastNamespaces.h"

#include <QJsonArray>

#include <cmath>

namespace {

// No media lasts this long (about 116 days): a larger time is a broken status
// (and would overflow the whole seconds that the player and the analytics count in).
constexpr double kLongestTime = 1e7;

// A time of a status: a number of seconds from 0 to kLongestTime. Anything
// else (a text, a negative, huge or non-finite number) makes the whole status
// unusable.
bool isTime(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() >= 0 && value.toDouble() <= kLongestTime;
}

// The largest whole number a JSON number (a double) holds exactly.
constexpr double kLargestExactWhole = 9007199254740992.0; // 2^53

// A media session id: a whole number from 0 to 2^53. Anything else (a text, a
// fraction, a negative or a larger number, which would not even convert to a
// 64-bit integer) makes the whole status unusable.
bool isSessionId(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double id = value.toDouble();
    return id >= 0 && id <= kLargestExactWhole && id == std::trunc(id);
}

int playerStateFromText(const QString &state)
{
    if (state == QLatin1String("IDLE"))
        return CastMediaStatus::Idle;
    if (state == QLatin1String("PLAYING"))
        return CastMediaStatus::Playing;
    if (state == QLatin1String("PAUSED"))
        return CastMediaStatus::Paused;
    if (state == QLatin1String("BUFFERING"))
        return CastMediaStatus::Buffering;
    return CastMediaStatus::Unknown;
}

QString streamTypeText(int type)
{
    switch (type) {
    case CastMediaInformation::Buffered:
        return QStringLiteral("BUFFERED");
    case CastMediaInformation::Live:
        return QStringLiteral("LIVE");
    default:
        return QStringLiteral("NONE");
    }
}

} // namespace

QJsonObject CastMediaMetadata::toJson() const
{
    QJsonObject json{{QStringLiteral("metadataType"), metadataType}, {QStringLiteral("title"), title}};
    if (!artist.isEmpty())
        json.insert(QStringLiteral("artist"), artist);
    if (!studio.isEmpty())
        json.insert(QStringLiteral("studio"), studio);
    if (seasonNumber)
        json.insert(QStringLiteral("season"), *seasonNumber);
    if (episodeNumber)
        json.insert(QStringLiteral("episode"), *episodeNumber);
    if (!imageURL.isEmpty()) {
        json.insert(QStringLiteral("images"),
                    QJsonArray{QJsonObject{{QStringLiteral("url"), imageURL.toString(QUrl::FullyEncoded)},
                                           {QStringLiteral("width"), imageWidth},
                                           {QStringLiteral("height"), imageHeight}}});
    }
    return json;
}

QJsonObject CastMediaInformation::toJson() const
{
    return QJsonObject{{QStringLiteral("contentId"), contentID},
                       {QStringLiteral("streamType"), streamTypeText(streamType)},
                       {QStringLiteral("contentType"), contentType},
                       {QStringLiteral("duration"), streamDuration},
                       {QStringLiteral("metadata"), metadata.toJson()}};
}

CastMediaChannel::CastMediaChannel(QObject *parent) : CastChannel(CastNamespace::kMedia, parent) {}

int CastMediaChannel::requestStatus()
{
    const int id = nextRequestId();
    QJsonObject payload{{QStringLiteral("type"), QStringLiteral("GET_STATUS")}, {QStringLiteral("requestId"), id}};
    if (m_status)
        payload.insert(QStringLiteral("mediaSessionId"), m_status->mediaSessionID);
    return sendMessage(payload) ? id : 0;
}

int CastMediaChannel::loadMedia(const CastMediaInformation &media, bool autoplay, double playPosition)
{
    const int id = nextRequestId();
    const QJsonObject payload{{QStringLiteral("type"), QStringLiteral("LOAD")},
                              {QStringLiteral("requestId"), id},
                              {QStringLiteral("media"), media.toJson()},
                              {QStringLiteral("autoplay"), autoplay},
                              {QStringLiteral("currentTime"), playPosition}};
    if (!sendMessage(payload))
        return 0;
    m_loadRequestId = id;
    m_seekRequestId = 0;
    return id;
}

int CastMediaChannel::play()
{
    return sendSessionCommand("PLAY");
}

int CastMediaChannel::pause()
{
    return sendSessionCommand("PAUSE");
}

int CastMediaChannel::stop()
{
    return sendSessionCommand("STOP");
}

int CastMediaChannel::seekToTimeInterval(double position)
{
    const int id = sendSessionCommand("SEEK", QJsonObject{{QStringLiteral("currentTime"), position}});
    if (id != 0) {
        // Until the receiver answers, it is where it was asked to go.
        m_seekRequestId = id;
        m_seekPosition = position;
    }
    return id;
}

int CastMediaChannel::sendSessionCommand(const char *type, QJsonObject payload)
{
    if (!m_status)
        return 0; // no media session to command yet
    const int id = nextRequestId();
    payload.insert(QStringLiteral("type"), QString::fromLatin1(type));
    payload.insert(QStringLiteral("requestId"), id);
    payload.insert(QStringLiteral("mediaSessionId"), m_status->mediaSessionID);
    return sendMessage(payload) ? id : 0;
}

double CastMediaChannel::approximateStreamPosition() const
{
    if (!m_status)
        return -1;
    if (m_seekRequestId != 0)
        return m_seekPosition;
    double position = m_status->streamPosition;
    if (m_status->playerState == CastMediaStatus::Playing && m_statusAge.isValid())
        position += m_status->playbackRate * double(m_statusAge.elapsed()) / 1000.0;
    if (m_status->streamDuration > 0)
        position = std::min(position, m_status->streamDuration);
    return position;
}

void CastMediaChannel::didReceiveMessage(const QJsonObject &payload)
{
    const QString type = payload.value(QStringLiteral("type")).toString();
    const int requestId = payload.value(QStringLiteral("requestId")).toInt();

    if (type == QLatin1String("LOAD_FAILED") || type == QLatin1String("LOAD_CANCELLED")
        || (type == QLatin1String("INVALID_REQUEST") && requestId != 0 && requestId == m_loadRequestId)) {
        if (requestId == 0 || requestId == m_loadRequestId) {
            m_loadRequestId = 0;
            emit didFailToLoad({CastError::MediaLoadFailed, QStringLiteral("The receiver could not load the media.")});
        }
        return;
    }
    if (type != QLatin1String("MEDIA_STATUS"))
        return;

    const QJsonArray statuses = payload.value(QStringLiteral("status")).toArray();
    const std::optional<CastMediaStatus> next =
        statuses.isEmpty() ? std::nullopt : readStatus(statuses.first().toObject());
    if (next) {
        m_status = next;
        m_statusAge.start();
        // A status that answers the seek, or a later request, tells where the receiver is now.
        if (m_seekRequestId != 0 && requestId >= m_seekRequestId)
            m_seekRequestId = 0;
        if (m_loadRequestId != 0 && requestId == m_loadRequestId) {
            m_loadRequestId = 0;
            emit didCompleteLoad(next->mediaSessionID);
        }
        emit didUpdateStatus();
        const QJsonObject media = statuses.first().toObject().value(QStringLiteral("media")).toObject();
        if (media.contains(QStringLiteral("metadata")))
            emit didUpdateMetadata();
    }
    emit didReceiveStatusReply(requestId);
}

std::optional<CastMediaStatus> CastMediaChannel::readStatus(const QJsonObject &status) const
{
    // The last status stays when a field is left out; a field that is there must be usable.
    CastMediaStatus next = m_status.value_or(CastMediaStatus{});
    const QJsonValue currentTime = status.value(QStringLiteral("currentTime"));
    if (!currentTime.isUndefined() && !isTime(currentTime))
        return std::nullopt;
    const QJsonValue rate = status.value(QStringLiteral("playbackRate"));
    if (!rate.isUndefined() && !isTime(rate))
        return std::nullopt;
    const QJsonValue sessionId = status.value(QStringLiteral("mediaSessionId"));
    if (!sessionId.isUndefined() && !isSessionId(sessionId))
        return std::nullopt;
    const QJsonObject media = status.value(QStringLiteral("media")).toObject();
    const QJsonValue duration = media.value(QStringLiteral("duration"));
    // A stream without an end (live) has a null duration.
    if (!duration.isUndefined() && !duration.isNull() && !isTime(duration))
        return std::nullopt;

    if (!sessionId.isUndefined())
        next.mediaSessionID = qint64(sessionId.toDouble());
    next.playerState = playerStateFromText(status.value(QStringLiteral("playerState")).toString());
    next.streamPosition = currentTime.toDouble(next.streamPosition);
    next.playbackRate = rate.toDouble(1);
    if (media.contains(QStringLiteral("duration")))
        next.streamDuration = duration.toDouble(0);
    if (media.value(QStringLiteral("contentId")).isString())
        next.contentID = media.value(QStringLiteral("contentId")).toString();
    return next;
}

void CastMediaChannel::didDisconnect()
{
    m_loadRequestId = 0;
    m_seekRequestId = 0;
}
