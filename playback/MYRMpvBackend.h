#pragma once

#include "playback/MYRMediaBackend.h"
#include "playback/MYRStreamFaults.h"

#include <QByteArray>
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
// stream fails only on evidence that it could not be fetched or read
// (MYRStreamFaults, fed with mpv's log): the end of the file with an error;
// kFailedFetchesInARow failed segment fetches in a row (the media is then
// stopped, so a broken stream is not walked to its end request by request);
// or an end well before the media's length after a failed fetch, or with
// more missing than the segments' rounded lengths explain (segments answered
// with something that is no media). A picture that waits for data (mpv's
// "paused-for-cache") is reported as waiting, never as a failure: a slow
// network or a busy machine only makes the viewer wait, and a request that
// gets no answer fails by mpv's network time-out (kNetworkTimeoutSeconds).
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
        // The audio outputs tried in turn (mpv's "ao" list).
        QByteArray audioDrivers = "pulse,alsa,null";
    };

    // An end more than this before the media's length may be a broken stream.
    static constexpr double kEarlyEndSeconds = 2;
    // A request of the stream with no byte for this long fails.
    static constexpr int kNetworkTimeoutSeconds = 15;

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

    // The log's lines about failed fetches since the last load (for diagnostics).
    QStringList streamErrors() const { return m_faults.evidence(); }
    const MYRStreamFaults &streamFaults() const { return m_faults; }
    bool isWaitingForData() const { return m_buffering; }

private:
    friend class MYRMpvVideoWidget;
    static void wakeup(void *context);
    Q_INVOKABLE void readEvents();
    void handleEvent(const mpv_event &event);
    // One line of the engine's log (its own, or FFmpeg's through the core holding it).
    void takeLogLine(const QByteArray &prefix, const QByteArray &level, const QByteArray &text);
    void startLoad();
    void finishAtEnd();
    void fail(const QString &message);
    // Fails a stream that is broken: mpv stops it, so nothing more is requested.
    void failAndStop(const QString &message);
    // Every second while a media is open: notes the position reached and
    // asks mpv whether it is at the end (not always told right after the start).
    void watchProgress();
    void setBuffering(bool buffering);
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
    // The position last read (kept when mpv no longer has one, after an error).
    mutable double m_lastPosition = -1;
    std::unique_ptr<MYRRepeatingTimer> m_watchdog;
    MYRStreamFaults m_faults;
    int m_logListener = 0;
};
