#pragma once

#include "service/MYRRepeatingTimer.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class MYRAnalytics;

// The viewing-analytics session of one playback: the events the player went
// through, a histogram of the positions watched, the sleeps and seeks, a
// short beacon every `beaconInterval` seconds and a full update once
// `eventInterval` seconds have passed since the last one. The details screen
// that plays a title owns one and tells it what the player does.
//
// Timers run on the main queue (MYRRepeatingTimer) and time comes from
// orvio::Clock, so tests move both.
class MYRViewingAnalyticsSession : public QObject
{
    Q_OBJECT

public:
    // The event names the service knows.
    static constexpr const char *kOpening = "Opening";
    static constexpr const char *kBuffering = "Buffering";
    static constexpr const char *kPlaying = "Playing";
    static constexpr const char *kPaused = "Paused";
    static constexpr const char *kStopped = "Stopped";
    static constexpr const char *kClosed = "Closed";
    static constexpr const char *kMediaFailed = "MediaFailed";
    static constexpr const char *kSwitchScreen = "SwitchScreen";

    // The player's position now, in seconds.
    using PositionSource = std::function<double()>;

    explicit MYRViewingAnalyticsSession(PositionSource position, QObject *parent = nullptr);
    ~MYRViewingAnalyticsSession() override;

    // Asks the service for a session for the title's feature; the answer
    // starts the timers unless the playback ended (stopAnalyticsTimers) or
    // another start was asked for meanwhile. A session granted after its
    // playback ended (a media that failed at once, a close while loading)
    // gets the full update it would have got at the end (the events, the
    // position and the counters as they were then) and nothing more.
    // The last play state is cleared here: log the session's first events
    // after this call (they then count for the session, whenever it is granted).
    void requestSession(const QString &nodeId, const QString &mediaNid, int videoPlayingDuration);
    // Starts the session the service granted (normally from requestSession).
    void startAnalytics(const std::shared_ptr<MYRAnalytics> &analytics, int videoPlayingDuration);

    // Appends an event unless it repeats the last one logged.
    void logAnalyticsEvent(const QString &name, bool secondScreen = false);

    void updateHistogram();
    void updateShortAnalytics();
    void updateFullAnalytics();
    void updateFullAnalyticsWithPostionTime(int position);
    // Ends the session: timers, the session record, the events and the
    // observers go; counters, histogram and the last state stay for reading.
    void stopAnalyticsTimers();

    void updateSleepCount() { ++m_sleepCount; }
    void updateSeekCount() { ++m_seekCount; }

    std::shared_ptr<MYRAnalytics> analytics() const { return m_analytics; }
    QJsonArray analyticsEvents() const { return m_events; }
    QList<int> histogram() const { return m_histogram; }
    QString lastPlayState() const { return m_lastPlayState; }
    int sleepCount() const { return m_sleepCount; }
    int seekCount() const { return m_seekCount; }
    bool isRunning() const { return m_analytics != nullptr; }
    bool hasBeaconTimer() const { return m_beaconTimer != nullptr; }
    bool hasHistogramTimer() const { return m_histogramTimer != nullptr; }

signals:
    // After each beacon tick: the watch labels of the screen follow the player.
    void beaconTicked();

private:
    int position() const;
    void finishLateSession(const std::shared_ptr<MYRAnalytics> &analytics, quint64 generation);

    // What a session asked for and not yet granted had when its playback ended.
    struct EndedBeforeGrant
    {
        quint64 generation = 0;
        QString lastPlayState;
        int position = 0;
        int sleepCount = 0;
        int seekCount = 0;
        int videoPlayingDuration = 0;
        QJsonArray events;
    };

    PositionSource m_position;
    std::shared_ptr<MYRAnalytics> m_analytics;
    QJsonArray m_events;
    QList<int> m_histogram;
    QString m_lastPlayState;
    int m_sleepCount = 0;
    int m_seekCount = 0;
    int m_videoPlayingDuration = 0;
    qint64 m_lastLongAnalytics = 0;
    quint64 m_generation = 0;
    quint64 m_requestedGeneration = 0; // the request not answered yet (0: none)
    int m_requestedDuration = 0;
    QList<EndedBeforeGrant> m_endedBeforeGrant;
    std::unique_ptr<MYRRepeatingTimer> m_beaconTimer;
    std::unique_ptr<MYRRepeatingTimer> m_histogramTimer;
    std::unique_ptr<QObject> m_observer;
};
