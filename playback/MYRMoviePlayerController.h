#pragma once

#include "playback/MYRMediaBackend.h"
#include "playback/MYRMoviePlayerNotifications.h"
#include "playback/MYRPlaybackState.h"
#include "platform/DelayedCall.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

// The one movie player of the process, full screen over the main window, with
// our own controls (MYRPlayerControlsViewController) drawn over its view.
//
// It plays through a MYRMediaBackend (libmpv in the application; the tests
// install a fake with setBackendFactory()) and reports on the default
// notification centre (MYRMoviePlayerNotifications.h), with itself as sender:
// - load state 1 (playable) when a media is open at its start position, and
//   again after every completed seek;
// - playback state changes (playing, paused, stopped);
// - entering and leaving full screen;
// - the end of a media with its reason: 0 at the end (the player then reports
//   paused at time = duration first), 1 on an error (with "error" in the user
//   information), 2 when stopped.
//
// Start position. A media opens paused, at the initial playback time (or the
// time set with setCurrentPlaybackTime() before it opened). Observers of the
// first "playable" may still move it with setCurrentPlaybackTime(); only then
// does the picture appear and playback (when asked with play()) begin, so no
// frame of another position flashes before a resume jump.
//
// Only https addresses with a host are played; any other (http included)
// ends at once with reason 1. All of it runs on the GUI thread.
//
// Each media has one MYRPlaybackState (phase()), which the engine's reports
// and the viewer's requests move and every observer reads: opening,
// loading, playing, paused, seeking, stalled (waiting for data), casting,
// ended, failed, closed. stop() closes the media from every state.
class MYRMoviePlayerController : public QObject
{
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<MYRMediaBackend>()>;

    // The current instance, made and configured on first use.
    static MYRMoviePlayerController *sharedPlayer();
    // Replaces the instance by a newly made one; the old one stops and goes
    // away on a later event-loop turn (its view with it).
    static void reset();
    // Backends of the instances made from now on (empty: libmpv with picture and sound).
    static void setBackendFactory(BackendFactory factory);

    ~MYRMoviePlayerController() override;

    // The configuration of the shared instance.
    bool shouldAutoplay() const { return m_shouldAutoplay; }
    void setShouldAutoplay(bool autoplay) { m_shouldAutoplay = autoplay; }
    bool isFullscreen() const { return m_fullscreen; }
    // Enters or leaves full screen: the view covers its parent (the main
    // window's content) or goes back to the frame it had. A new media enters
    // even when the one before left the player full screen.
    void setFullscreen(bool fullscreen, bool animated = false);

    QUrl contentURL() const { return m_contentURL; }
    // Puts a new media into the player (stopping the one playing): it opens
    // at play(), or by itself (autoplay) on the next event-loop turn, so
    // start times set before either apply.
    void setContentURL(const QUrl &url);

    void prepareToPlay();
    void play();
    void pause();
    // Closes the media, whatever its state: "stopped" and the finish with
    // reason 2 are told, unless the media already failed (its end was told)
    // or was closed.
    void stop();

    // The state of the media in the player.
    MYRPlayback::Phase phase() const { return m_state.phase(); }
    const MYRPlaybackState &state() const { return m_state; }
    // Another device plays the media (true) or no longer does (false): the
    // local picture is held still meanwhile.
    void setCasting(bool casting);

    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    // The position of a paused media that another device plays (casting):
    // currentPlaybackTime() reports it at once, but the engine goes there
    // only when the picture is wanted again, at play() or
    // commitHeldPlaybackTime(), so following the other device costs no
    // decoding. Before the media has started it is setCurrentPlaybackTime().
    void holdPlaybackTime(double seconds);
    void commitHeldPlaybackTime();
    double initialPlaybackTime() const { return m_initialPlaybackTime; }
    void setInitialPlaybackTime(double seconds) { m_initialPlaybackTime = seconds; }
    double duration() const;
    int loadState() const { return m_loadState; }
    int playbackState() const { return m_playbackState; }

    // The video's view (made on first use; owned by whoever it is added to,
    // else by the player).
    QWidget *view();
    // Whether `widget` is the view of a player (this one's or one being reset).
    static bool isPlayerView(const QWidget *widget);

    // The position to resume from after a playback: 0 within the first or the
    // last 60.5 s (bounds included), else the current playback time.
    double resumePosition() const;
    bool inFirstMinute() const;
    bool inLastMinute() const;
    // Current playback time / duration (0 while the duration is not known).
    float percentProgressed() const;

    // The number of the media in the player: each setContentURL() starts a
    // new one, numbered higher than every media before it in the process
    // (whichever instance held it); 0 before the first.
    quint64 playbackNumber() const { return m_playbackNumber; }
    // reset() after `seconds`, on behalf of the media playing now: skipped when
    // by then the player has been reset or holds another media.
    orvio::DelayedCall resetAfter(double seconds);

    MYRMediaBackend *backend() const { return m_backend.get(); }

private:
    explicit MYRMoviePlayerController(std::unique_ptr<MYRMediaBackend> backend);
    static std::unique_ptr<MYRMoviePlayerController> makeConfigured();

    void openMedia();
    void onLoaded();
    void onRestarted();
    void onPausedChanged(bool paused);
    void onWaitingChanged(bool waiting);
    // Moves the media's state and tells it; false when the move is not allowed.
    bool moveTo(MYRPlayback::Phase phase);
    // Playing or paused, as the engine is (after a load, a seek, a wait, casting).
    void moveToShowing();
    void onReachedEnd();
    void onFailed(const QString &message);
    void settleStart();
    void setPlaybackState(int state);
    void postLoadState(int state);
    void postFinish(int reason, const QString &error = QString());
    void post(const char *name, const QVariantMap &userInfo = {});

    std::unique_ptr<MYRMediaBackend> m_backend;
    QPointer<QWidget> m_view;
    QRect m_frameBeforeFullscreen;
    bool m_shouldAutoplay = false;
    bool m_fullscreen = false;
    quint64 m_fullscreenMedia = 0; // the media that entered (or left) full screen last
    QUrl m_contentURL;
    quint64 m_playbackNumber = 0;
    bool m_openQueued = false;
    bool m_opened = false;      // the backend holds the media
    bool m_loaded = false;      // its length is known
    bool m_started = false;     // the start position is settled and the picture shown
    bool m_seeking = false;
    bool m_atEnd = false;
    bool m_wantPlay = false;
    double m_initialPlaybackTime = 0;
    double m_startTime = -1;    // set with setCurrentPlaybackTime() before the media opened
    double m_heldTime = -1;     // set with holdPlaybackTime(), the engine not there yet
    double m_openStart = 0;     // where the open media was asked to start
    double m_lastDuration = 0;  // the length of the media last stopped
    MYRPlaybackState m_state;
    bool m_waiting = false;     // the engine waits for data
    int m_loadState = MYRMoviePlayer::LoadStateUnknown;
    int m_playbackState = MYRMoviePlayer::PlaybackStateStopped;
};
