#pragma once

#include "playback/MYRMediaBackend.h"

#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>

struct mpv_handle;
struct mpv_event;
class MYRMpvVideoWidget;
class MYRRepeatingTimer;

// The movie player's engine on libmpv.
//
// mpv's events are read on the GUI thread without waiting: mpv's wakeup
// callback (called on one of mpv's threads) queues one call of readEvents(),
// which takes every pending event with a zero time-out. The stream address is
// handed to mpv as one element of a command's argument array, never inside a
// command text; the start position goes through the "start" option, which is
// a number we format. Stream addresses are fetched with TLS verification on,
// trusting the system's authorities and the client's extra ones.
//
// A media that played to its end stays open and paused ("keep-open"). A
// stream that breaks mid-play is a failure, however mpv shows it: the end of
// the file with an error; an end well before the media's length (FFmpeg
// skips segments it cannot fetch, 404 or a closed connection, and meets the
// end of the playlist); the log's errors about the stream before an end; or
// no progress for kStallSeconds while neither paused nor buffering.
class MYRMpvBackend : public MYRMediaBackend
{
    Q_OBJECT
public:
    struct Options
    {
        // Decode and show the picture through mpv's render API in the widget
        // of createVideoWidget(); false: no video output at all ("null").
        bool video = true;
        // Play the sound; false: no audio output ("null").
        bool audio = true;
    };

    // Playing, not paused and not buffering, without the position moving
    // this long: the stream is taken for broken.
    static constexpr double kStallSeconds = 10;
    // An end more than this before the media's length is a broken stream.
    static constexpr double kEarlyEndSeconds = 2;

    explicit MYRMpvBackend(const Options &options, QObject *parent = nullptr);
    explicit MYRMpvBackend(QObject *parent = nullptr) : MYRMpvBackend(Options{}, parent) {}
    ~MYRMpvBackend() override;

    void load(const QUrl &url, double startSeconds) override;
    void stop() override;
    void setPaused(bool paused) override;
    bool isPaused() const override;
    void seek(double seconds) override;
    double position() const override;
    double duration() const override;
    QWidget *createVideoWidget(QWidget *parent) override;
    void setFramesShown(bool shown) override;

    // The error lines of mpv's log since the last load (for diagnostics).
    QStringList streamErrors() const { return m_streamErrors; }

private:
    friend class MYRMpvVideoWidget;
    static void wakeup(void *context);
    Q_INVOKABLE void readEvents();
    void handleEvent(const mpv_event &event);
    void startLoad();
    void finishAtEnd();
    void fail(const QString &message);
    // Every second while a media is open: notes the position reached and
    // fails a playback that stopped moving by itself.
    void watchProgress();
    // The render context exists: a load waiting for it may start.
    void videoOutputReady();
    // The render context is gone with its widget: loads wait for the next one.
    void videoOutputGone() { m_outputReady = !m_options.video; }

    Options m_options;
    mpv_handle *m_mpv = nullptr;
    std::atomic_bool m_wakeupQueued{false};
    QPointer<MYRMpvVideoWidget> m_videoWidget;
    bool m_outputReady = false;
    bool m_loadWaiting = false;
    QUrl m_url;
    double m_start = 0;
    bool m_open = false;
    bool m_ended = false;
    bool m_paused = true;
    bool m_pauseRequested = true;
    double m_duration = 0;
    bool m_buffering = false;   // mpv waits for data ("paused-for-cache")
    bool m_restarted = false;   // the picture at the start (or a seek) was ready
    // The position last read (kept when mpv no longer has one, after an
    // error), and how long it has not moved while playing.
    mutable double m_lastPosition = -1;
    double m_stalledSeconds = 0;
    std::unique_ptr<MYRRepeatingTimer> m_watchdog;
    QStringList m_streamErrors;
};
