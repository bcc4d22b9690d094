#include "playback/MYRMoviePlayerController.h"

#include "playback/MYRMpvBackend.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QPalette>

#include <cmath>

using namespace MYRMoviePlayer;
using MYRPlayback::Phase;

// Each move of a media's state, with its media number:
// QT_LOGGING_RULES="orvio.playback.state.debug=true".
Q_LOGGING_CATEGORY(lcPlaybackState, "orvio.playback.state", QtWarningMsg)

namespace {

// Seconds within which a start position counts as already reached (a few
// frames: an exact start lands on the first frame at or after the time).
constexpr double kSamePosition = 0.25;
// The first and last minute of the resume rule (bounds included here).
constexpr double kResumeMargin = 60.5;
constexpr const char *kViewName = "moviePlayerView";

QMutex &instanceMutex()
{
    static QMutex mutex;
    return mutex;
}

std::unique_ptr<MYRMoviePlayerController> &instance()
{
    static std::unique_ptr<MYRMoviePlayerController> player;
    return player;
}

MYRMoviePlayerController::BackendFactory &backendFactory()
{
    static MYRMoviePlayerController::BackendFactory factory;
    return factory;
}

// Media come over HTTPS only, as the service's other addresses do: an
// address the service hands out must not steer the player to a plain
// listener (or a file, or another scheme).
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() && url.scheme() == QLatin1String("https");
}

} // namespace

MYRMoviePlayerController *MYRMoviePlayerController::sharedPlayer()
{
    QMutexLocker locker(&instanceMutex());
    if (!instance())
        instance() = makeConfigured();
    return instance().get();
}

void MYRMoviePlayerController::reset()
{
    std::unique_ptr<MYRMoviePlayerController> old;
    {
        QMutexLocker locker(&instanceMutex());
        old = std::move(instance());
    }
    auto fresh = makeConfigured();
    {
        QMutexLocker locker(&instanceMutex());
        instance() = std::move(fresh);
    }
    if (old) {
        old->m_backend->stop();
        // Not now: the old player may be in the middle of posting.
        old.release()->deleteLater();
    }
}

void MYRMoviePlayerController::setBackendFactory(BackendFactory factory)
{
    backendFactory() = std::move(factory);
}

std::unique_ptr<MYRMoviePlayerController> MYRMoviePlayerController::makeConfigured()
{
    std::unique_ptr<MYRMediaBackend> backend = backendFactory() ? backendFactory()() : nullptr;
    if (!backend)
        backend = std::make_unique<MYRMpvBackend>();
    std::unique_ptr<MYRMoviePlayerController> player(new MYRMoviePlayerController(std::move(backend)));
    player->setShouldAutoplay(true);
    return player;
}

MYRMoviePlayerController::MYRMoviePlayerController(std::unique_ptr<MYRMediaBackend> backend)
    : m_backend(std::move(backend))
{
    connect(m_backend.get(), &MYRMediaBackend::loaded, this, &MYRMoviePlayerController::onLoaded);
    connect(m_backend.get(), &MYRMediaBackend::restarted, this, &MYRMoviePlayerController::onRestarted);
    connect(m_backend.get(), &MYRMediaBackend::pausedChanged, this, &MYRMoviePlayerController::onPausedChanged);
    connect(m_backend.get(), &MYRMediaBackend::waitingChanged, this, &MYRMoviePlayerController::onWaitingChanged);
    connect(m_backend.get(), &MYRMediaBackend::reachedEnd, this, &MYRMoviePlayerController::onReachedEnd);
    connect(m_backend.get(), &MYRMediaBackend::failed, this, &MYRMoviePlayerController::onFailed);
}

MYRMoviePlayerController::~MYRMoviePlayerController()
{
    // The picture goes before the engine that draws it.
    delete m_view.data();
    m_backend.reset();
}

QWidget *MYRMoviePlayerController::view()
{
    if (!m_view) {
        QWidget *view = m_backend->createVideoWidget(nullptr);
        if (!view) {
            view = new QWidget;
            QPalette palette = view->palette();
            palette.setColor(QPalette::Window, Qt::black);
            view->setPalette(palette);
            view->setAutoFillBackground(true);
        }
        view->setObjectName(QLatin1String(kViewName));
        m_view = view;
    }
    return m_view;
}

bool MYRMoviePlayerController::isPlayerView(const QWidget *widget)
{
    return widget && widget->objectName() == QLatin1String(kViewName);
}

void MYRMoviePlayerController::setFullscreen(bool fullscreen, bool)
{
    // A media put in while the player is still full screen for the one before
    // (whose tidy-up is pending) enters anew: the screen that started it is
    // told, and lays its controls over the picture.
    const bool reenter = fullscreen && m_fullscreen && m_fullscreenMedia != m_playbackNumber;
    if (fullscreen == m_fullscreen && !reenter)
        return;
    post(fullscreen ? kWillEnterFullscreenNotification : kWillExitFullscreenNotification);
    m_fullscreen = fullscreen;
    m_fullscreenMedia = m_playbackNumber;
    if (m_view && m_view->parentWidget()) {
        if (fullscreen) {
            m_frameBeforeFullscreen = m_view->geometry();
            m_view->setGeometry(m_view->parentWidget()->rect());
            m_view->raise();
        } else if (m_frameBeforeFullscreen.isValid()) {
            m_view->setGeometry(m_frameBeforeFullscreen);
        }
    }
    // Like the end of the platform's animation: after the caller has returned.
    QPointer<MYRMoviePlayerController> self(this);
    const char *done = fullscreen ? kDidEnterFullscreenNotification : kDidExitFullscreenNotification;
    orvio::MainQueue::async([self, done] {
        if (self)
            self->post(done);
    });
}

void MYRMoviePlayerController::setContentURL(const QUrl &url)
{
    if (m_opened) {
        m_backend->stop();
        m_opened = false;
    }
    m_contentURL = url;
    // Numbered across the player's instances: a reset player's first media
    // must not pass for the first media of the player before it.
    static quint64 lastMediaNumber = 0;
    m_playbackNumber = ++lastMediaNumber;
    m_loaded = m_started = m_seeking = m_atEnd = m_waiting = false;
    m_startTime = m_heldTime = -1;
    m_lastDuration = 0;
    m_loadState = LoadStateUnknown;
    // A new media is not playing yet; no "stopped" is reported for the switch.
    m_playbackState = PlaybackStateStopped;
    m_wantPlay = m_shouldAutoplay;
    m_state = MYRPlaybackState();
    qCDebug(lcPlaybackState) << "media" << m_playbackNumber << "opening";
    post(kPlaybackPhaseDidChangeNotification, {{QString::fromLatin1(kPhaseUserInfoKey), int(m_state.phase())}});
    if (url.isEmpty()) {
        moveTo(Phase::Closed);
        return;
    }
    prepareToPlay();
}

void MYRMoviePlayerController::prepareToPlay()
{
    if (m_opened || m_openQueued || m_contentURL.isEmpty())
        return;
    m_openQueued = true;
    QPointer<MYRMoviePlayerController> self(this);
    const quint64 number = m_playbackNumber;
    orvio::MainQueue::async([self, number] {
        if (self && self->m_playbackNumber == number && self->m_openQueued)
            self->openMedia();
    });
}

void MYRMoviePlayerController::openMedia()
{
    m_openQueued = false;
    // A media that failed or was closed stays so: only a new one plays.
    if (m_state.phase() != Phase::Opening && m_state.phase() != Phase::Ended)
        return;
    if (!isWebAddress(m_contentURL)) {
        moveTo(Phase::Failed);
        postFinish(FinishReasonPlaybackError, QStringLiteral("not a web address"));
        return;
    }
    moveTo(Phase::Loading);
    m_opened = true;
    m_openStart = m_startTime >= 0 ? m_startTime : m_initialPlaybackTime;
    m_startTime = -1;
    m_backend->setFramesShown(false);
    m_backend->load(m_contentURL, m_openStart);
}

void MYRMoviePlayerController::play()
{
    m_wantPlay = true;
    if (!m_opened) {
        // Opens now: start times are set before play() (the turn's wait of
        // an automatic start is not worth paying here).
        if (!m_contentURL.isEmpty())
            openMedia();
        return;
    }
    if (!m_started)
        return; // playback begins once the start position is settled
    commitHeldPlaybackTime();
    if (m_atEnd) {
        // Played again after its end: the media opens anew from its start
        // (a seek at mpv's kept-open end does not leave the end reliably).
        m_atEnd = false;
        m_loaded = m_started = m_seeking = false;
        m_startTime = 0;
        openMedia();
        return;
    }
    m_backend->setPaused(false);
}

void MYRMoviePlayerController::pause()
{
    m_wantPlay = false;
    if (m_started)
        m_backend->setPaused(true);
}

void MYRMoviePlayerController::stop()
{
    m_wantPlay = false;
    m_openQueued = false;
    const Phase before = m_state.phase();
    if (before == Phase::Closed || m_contentURL.isEmpty())
        return;
    if (m_opened) {
        // What the player tells after the stop: where it stopped, of how long.
        m_lastDuration = duration();
        m_startTime = currentPlaybackTime();
        m_heldTime = -1;
        m_backend->stop();
        m_opened = m_loaded = m_started = m_seeking = m_atEnd = m_waiting = false;
        m_loadState = LoadStateUnknown;
    }
    // Closed from every state: opening, loading, seeking, stalled, casting...
    moveTo(Phase::Closed);
    if (before == Phase::Failed)
        return; // its end has been told
    setPlaybackState(PlaybackStateStopped);
    postFinish(FinishReasonUserExited);
}

void MYRMoviePlayerController::setCasting(bool casting)
{
    if (casting)
        moveTo(Phase::Casting);
    else if (m_state.phase() == Phase::Casting)
        moveToShowing();
}

bool MYRMoviePlayerController::moveTo(Phase phase)
{
    const Phase before = m_state.phase();
    if (!m_state.moveTo(phase))
        return false;
    qCDebug(lcPlaybackState) << "media" << m_playbackNumber << MYRPlayback::phaseName(before) << "->"
                             << MYRPlayback::phaseName(phase) << "at" << currentPlaybackTime();
    post(kPlaybackPhaseDidChangeNotification, {{QString::fromLatin1(kPhaseUserInfoKey), int(phase)}});
    return true;
}

void MYRMoviePlayerController::moveToShowing()
{
    if (m_backend->isPaused())
        moveTo(Phase::Paused);
    else
        moveTo(m_waiting ? Phase::Stalled : Phase::Playing);
}

double MYRMoviePlayerController::currentPlaybackTime() const
{
    if (m_atEnd)
        return duration();
    if (m_startTime >= 0 || !m_opened)
        return m_startTime >= 0 ? m_startTime : m_initialPlaybackTime;
    if (m_heldTime >= 0)
        return m_heldTime;
    return m_loaded ? m_backend->position() : m_openStart;
}

void MYRMoviePlayerController::setCurrentPlaybackTime(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    seconds = std::max(0.0, seconds);
    m_heldTime = -1;
    if (!m_opened || !m_loaded) {
        // Not open yet: where it opens (or, once open, where it goes first).
        m_startTime = seconds;
        return;
    }
    if (!m_started && std::abs(seconds - m_backend->position()) < kSamePosition)
        return; // the media opened there already
    m_atEnd = false;
    m_seeking = true;
    moveTo(Phase::Seeking);
    m_backend->seek(seconds);
}

void MYRMoviePlayerController::holdPlaybackTime(double seconds)
{
    if (!m_started || m_atEnd) {
        setCurrentPlaybackTime(seconds);
        return;
    }
    if (std::isfinite(seconds))
        m_heldTime = std::max(0.0, seconds);
}

void MYRMoviePlayerController::commitHeldPlaybackTime()
{
    if (m_heldTime < 0)
        return;
    const double seconds = m_heldTime;
    m_heldTime = -1;
    if (m_opened && std::abs(seconds - m_backend->position()) >= kSamePosition)
        setCurrentPlaybackTime(seconds);
}

double MYRMoviePlayerController::duration() const
{
    return m_opened ? m_backend->duration() : m_lastDuration;
}

void MYRMoviePlayerController::onLoaded()
{
    m_loaded = true;
}

void MYRMoviePlayerController::onRestarted()
{
    m_seeking = false;
    m_loaded = true;
    // A start time set while the media was opening goes first.
    if (!m_started && m_startTime >= 0 && std::abs(m_startTime - m_backend->position()) >= kSamePosition) {
        const double start = m_startTime;
        m_startTime = -1;
        setCurrentPlaybackTime(start);
        return;
    }
    m_startTime = -1;
    const quint64 number = m_playbackNumber;
    postLoadState(LoadStatePlayable);
    // An observer may have moved the start (or put in another media).
    if (number != m_playbackNumber || !m_opened || m_seeking)
        return;
    if (!m_started)
        settleStart();
    else
        moveToShowing();
}

void MYRMoviePlayerController::settleStart()
{
    m_started = true;
    m_backend->setFramesShown(true);
    if (m_wantPlay) {
        moveTo(m_waiting ? Phase::Stalled : Phase::Playing);
        m_backend->setPaused(false);
    } else {
        moveTo(Phase::Paused);
        setPlaybackState(PlaybackStatePaused);
    }
}

void MYRMoviePlayerController::onPausedChanged(bool paused)
{
    if (!m_started)
        return;
    setPlaybackState(paused ? PlaybackStatePaused : PlaybackStatePlaying);
    // A pause or a resume during a seek, a load or casting shows once that is over.
    const Phase now = m_state.phase();
    if (now == Phase::Playing || now == Phase::Paused || now == Phase::Stalled)
        moveToShowing();
}

void MYRMoviePlayerController::onWaitingChanged(bool waiting)
{
    m_waiting = waiting;
    const Phase now = m_state.phase();
    if ((waiting && now == Phase::Playing) || (!waiting && now == Phase::Stalled))
        moveToShowing();
}

void MYRMoviePlayerController::onReachedEnd()
{
    m_atEnd = true;
    m_heldTime = -1;
    m_wantPlay = false;
    moveTo(Phase::Ended);
    // Paused at time = duration, reported even when it was paused already.
    m_playbackState = PlaybackStatePaused;
    post(kPlaybackStateDidChangeNotification);
    postFinish(FinishReasonPlaybackEnded);
}

void MYRMoviePlayerController::onFailed(const QString &message)
{
    // Where the viewer got to stays the current time (for the closing
    // update and the resume offer), not the time the media opened at.
    const double reached = currentPlaybackTime();
    m_wantPlay = false;
    m_lastDuration = m_backend->duration();
    m_opened = m_loaded = m_started = m_seeking = m_waiting = false;
    m_startTime = reached;
    m_heldTime = -1;
    m_playbackState = PlaybackStateStopped;
    moveTo(Phase::Failed);
    postFinish(FinishReasonPlaybackError, message.isEmpty() ? QStringLiteral("playback failed") : message);
}

void MYRMoviePlayerController::setPlaybackState(int state)
{
    if (state == m_playbackState)
        return;
    m_playbackState = state;
    post(kPlaybackStateDidChangeNotification);
}

void MYRMoviePlayerController::postLoadState(int state)
{
    m_loadState = state;
    post(kLoadStateDidChangeNotification);
}

void MYRMoviePlayerController::postFinish(int reason, const QString &error)
{
    QVariantMap userInfo{{QString::fromLatin1(kPlaybackDidFinishReasonUserInfoKey), reason}};
    if (!error.isNull())
        userInfo.insert(QString::fromLatin1(kErrorUserInfoKey), error);
    post(kPlaybackDidFinishNotification, userInfo);
}

void MYRMoviePlayerController::post(const char *name, const QVariantMap &userInfo)
{
    orvio::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), this, userInfo);
}

double MYRMoviePlayerController::resumePosition() const
{
    return inFirstMinute() || inLastMinute() ? 0 : currentPlaybackTime();
}

bool MYRMoviePlayerController::inFirstMinute() const
{
    return currentPlaybackTime() <= kResumeMargin;
}

bool MYRMoviePlayerController::inLastMinute() const
{
    return duration() - currentPlaybackTime() <= kResumeMargin;
}

float MYRMoviePlayerController::percentProgressed() const
{
    const double length = duration();
    return length > 0 ? static_cast<float>(currentPlaybackTime() / length) : 0.0f;
}

orvio::DelayedCall MYRMoviePlayerController::resetAfter(double seconds)
{
    QPointer<MYRMoviePlayerController> self(this);
    const quint64 number = m_playbackNumber;
    return orvio::MainQueue::after(seconds, [self, number] {
        if (self && self->m_playbackNumber == number && sharedPlayer() == self.data())
            reset();
    });
}
