#include "service/MYRViewingAnalyticsSession.h"

#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "service/MYRAPIAccessor.h"
#include "service/model/MYRAnalytics.h"

#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString kAppGoesBackground = QStringLiteral("NOTIFICATION_APP_GOES_BACKGROUND");
const QString kUserScrubbed = QStringLiteral("NOTIFICATION_USER_SCRUBBED");

qint64 nowSeconds()
{
    return qint64(std::floor(orvio::Clock::secondsSinceEpoch()));
}

} // namespace

MYRViewingAnalyticsSession::MYRViewingAnalyticsSession(PositionSource position, QObject *parent)
    : QObject(parent), m_position(std::move(position))
{
}

MYRViewingAnalyticsSession::~MYRViewingAnalyticsSession()
{
    stopAnalyticsTimers();
}

int MYRViewingAnalyticsSession::position() const
{
    const double seconds = m_position ? m_position() : 0;
    return std::isfinite(seconds) ? int(std::floor(seconds)) : 0;
}

void MYRViewingAnalyticsSession::requestSession(const QString &nodeId, const QString &mediaNid,
                                                int videoPlayingDuration)
{
    const quint64 generation = ++m_generation;
    // A new session starts from a clean state, so its first event is logged
    // even when it repeats the previous session's last one. Cleared here, when
    // the session is asked for, and not at the grant: the session's own first
    // events ("Opening", "Buffering", "Playing") come before the grant, which
    // would otherwise wipe the state the updates send.
    m_lastPlayState.clear();
    m_requestedGeneration = generation;
    m_requestedDuration = videoPlayingDuration;
    QPointer<MYRViewingAnalyticsSession> self(this);
    MYRAPIAccessor::startAnalyticsForNodeId(
        nodeId, mediaNid, [self, generation, videoPlayingDuration](const std::shared_ptr<WJObject> &object,
                                                                   const WJError &) {
            if (!self)
                return;
            if (self->m_requestedGeneration == generation)
                self->m_requestedGeneration = 0;
            const auto analytics = std::dynamic_pointer_cast<MYRAnalytics>(object);
            // The playback this session was asked for may have ended (or
            // another started) while the service answered: then nothing starts.
            if (self->m_generation != generation) {
                self->finishLateSession(analytics, generation);
                return;
            }
            if (analytics)
                self->startAnalytics(analytics, videoPlayingDuration);
        });
}

void MYRViewingAnalyticsSession::startAnalytics(const std::shared_ptr<MYRAnalytics> &analytics,
                                                int videoPlayingDuration)
{
    if (!analytics)
        return;
    m_beaconTimer.reset();
    m_histogramTimer.reset();
    m_analytics = analytics;
    m_videoPlayingDuration = std::max(0, videoPlayingDuration);

    // A resolution of 0 or less from the service leaves the histogram out
    // rather than dividing by it.
    m_histogram.clear();
    const int resolution = analytics->histogramResolution();
    if (resolution > 0) {
        const int buckets = m_videoPlayingDuration / resolution + (m_videoPlayingDuration % resolution ? 1 : 0);
        m_histogram = QList<int>(buckets, 0);
    }
    m_sleepCount = 0;
    m_seekCount = 0;
    m_lastLongAnalytics = nowSeconds();

    m_observer = std::make_unique<QObject>();
    auto &center = orvio::NotificationCenter::defaultCenter();
    center.addObserver(m_observer.get(), kAppGoesBackground, nullptr,
                       [this](const orvio::Notification &) { updateSleepCount(); });
    center.addObserver(m_observer.get(), kUserScrubbed, nullptr,
                       [this](const orvio::Notification &) { updateSeekCount(); });

    // An interval of 0 or less disables that timer instead of flooding the service.
    if (analytics->beaconInterval() > 0)
        m_beaconTimer = std::make_unique<MYRRepeatingTimer>(analytics->beaconInterval(), [this] { updateShortAnalytics(); });
    if (analytics->histogramInterval() > 0 && resolution > 0)
        m_histogramTimer =
            std::make_unique<MYRRepeatingTimer>(analytics->histogramInterval(), [this] { updateHistogram(); });
}

void MYRViewingAnalyticsSession::logAnalyticsEvent(const QString &name, bool secondScreen)
{
    if (name == m_lastPlayState)
        return;
    m_lastPlayState = name;
    m_events.append(QJsonObject{{QStringLiteral("name"), name},
                                {QStringLiteral("timestamp"), std::floor(orvio::Clock::secondsSinceEpoch() * 1000.0)},
                                {QStringLiteral("secondScreen"), secondScreen}});
}

void MYRViewingAnalyticsSession::updateHistogram()
{
    if (!m_analytics || m_analytics->histogramResolution() <= 0)
        return;
    const double seconds = m_position ? m_position() : 0;
    if (!std::isfinite(seconds) || seconds < 0)
        return;
    const qsizetype bucket = qsizetype(std::floor(seconds / m_analytics->histogramResolution()));
    if (bucket >= 0 && bucket < m_histogram.size())
        ++m_histogram[bucket];
}

void MYRViewingAnalyticsSession::updateShortAnalytics()
{
    if (!m_analytics)
        return;
    if (nowSeconds() - m_lastLongAnalytics >= m_analytics->eventInterval()) {
        updateFullAnalytics();
    } else if (!m_events.isEmpty()) {
        MYRAPIAccessor::shortUpdateToAnalytics(m_analytics, m_lastPlayState, position(), nullptr);
    }
    emit beaconTicked();
}

void MYRViewingAnalyticsSession::updateFullAnalytics()
{
    if (!m_analytics)
        return;
    updateFullAnalyticsWithPostionTime(position());
}

void MYRViewingAnalyticsSession::updateFullAnalyticsWithPostionTime(int position)
{
    if (!m_analytics)
        return;
    m_lastLongAnalytics = nowSeconds();
    MYRAPIAccessor::fullUpdateToAnalytics(m_analytics, m_lastPlayState, position, m_sleepCount, m_seekCount,
                                          m_histogram, m_events, nullptr);
}

void MYRViewingAnalyticsSession::finishLateSession(const std::shared_ptr<MYRAnalytics> &analytics, quint64 generation)
{
    const auto ended = std::find_if(m_endedBeforeGrant.begin(), m_endedBeforeGrant.end(),
                                    [generation](const EndedBeforeGrant &entry) { return entry.generation == generation; });
    if (ended == m_endedBeforeGrant.end())
        return;
    const EndedBeforeGrant snapshot = *ended;
    m_endedBeforeGrant.erase(ended);
    if (!analytics)
        return;
    // Its histogram as the session would have sized it, with nothing counted.
    QList<int> histogram;
    if (const int resolution = analytics->histogramResolution(); resolution > 0)
        histogram = QList<int>(snapshot.videoPlayingDuration / resolution
                                   + (snapshot.videoPlayingDuration % resolution ? 1 : 0),
                               0);
    MYRAPIAccessor::fullUpdateToAnalytics(analytics, snapshot.lastPlayState, snapshot.position, snapshot.sleepCount,
                                          snapshot.seekCount, histogram, snapshot.events, nullptr);
}

void MYRViewingAnalyticsSession::stopAnalyticsTimers()
{
    // A session asked for and not yet granted ends here too: what it had is
    // kept for its full update when the grant comes.
    if (m_requestedGeneration != 0 && m_requestedGeneration == m_generation && !m_analytics) {
        if (m_endedBeforeGrant.size() >= 4)
            m_endedBeforeGrant.removeFirst();
        // (Nothing counted sleeps or seeks before the grant.)
        m_endedBeforeGrant.append({m_requestedGeneration, m_lastPlayState, position(), 0, 0, m_requestedDuration,
                                   m_events});
        m_requestedGeneration = 0;
    }
    ++m_generation; // a session still being asked for is not started
    m_beaconTimer.reset();
    m_histogramTimer.reset();
    m_analytics.reset();
    m_events = QJsonArray();
    m_observer.reset();
}
