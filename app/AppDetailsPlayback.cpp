#include "app/AppDetailsPlayback.h"
#include "app/AppPlayerSteps.h"

#include <QAbstractItemModel> // the playlist strip's header needs it complete
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRTitlePlayback.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/services/Services.h"
#include "screens/browse/MYRPlaylistView.h"
#include "screens/details/MYRDetailsView.h"
#include "screens/details/MYRNodeDetailView.h"
#include "service/MYRUserAccessor.h"
#include "service/MYRViewingAnalyticsSession.h"
#include "service/model/MYRNode.h"
#include "shell/MYRAppController.h"
#include "toolkit/views/WJViewFade.h"

#include <QtDebug>

using namespace MYRMoviePlayer;

namespace {

QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

using AppPlayerSteps::controls;
using AppPlayerSteps::signedIn;

// The four properties of "Video.Play" and "Video.End": the screen's title,
// also while one of its episodes plays.
QVariantMap videoProperties(const std::shared_ptr<MYRNode> &title)
{
    const auto feature = title ? title->feature() : nullptr;
    return {{QStringLiteral("Name"), text(title ? title->title() : QString())},
            {QStringLiteral("Type"), text(title ? title->type() : QString())},
            {QStringLiteral("Section"), text(title ? title->product_type() : QString())},
            {QStringLiteral("Duration"), text(feature ? feature->duration() : QString())}};
}

int wholeSeconds(const QString &duration)
{
    bool ok = false;
    const double seconds = duration.toDouble(&ok);
    return ok && seconds > 0 ? int(seconds) : 0;
}

} // namespace

AppDetailsPlayback::AppDetailsPlayback(MYRDetailsView *details, const AppDetailsPlaybackHooks &hooks)
    : QObject(details), m_details(details), m_hooks(hooks)
{
    m_playback = new MYRTitlePlayback(this);
    m_session = new MYRViewingAnalyticsSession(
        [] { return MYRMoviePlayerController::sharedPlayer()->currentPlaybackTime(); }, this);
    connect(m_session, &MYRViewingAnalyticsSession::beaconTicked, this, &AppDetailsPlayback::updateDetailViewLabels);

    MYRTitlePlaybackHooks playbackHooks;
    playbackHooks.watchedProgress = [this] {
        const MYRNodeDetailView *panel = m_details ? m_details->shownPanel() : nullptr;
        return panel ? panel->progress() : 0.0f;
    };
    playbackHooks.panelTitle = [this]() -> std::shared_ptr<MYRNode> {
        const MYRNodeDetailView *panel = m_details ? m_details->shownPanel() : nullptr;
        return panel ? panel->node() : nullptr;
    };
    playbackHooks.showError = [this](const QString &message) {
        if (m_hooks.showError)
            m_hooks.showError(message);
        else
            MYRAppController::showError(message);
    };
    playbackHooks.showUnexpectedError = [this] {
        if (m_hooks.showUnexpectedError)
            m_hooks.showUnexpectedError();
        else
            MYRAppController::showUnexpectedError();
    };
    playbackHooks.displayAlert = [this](const QString &message, const QString &title) {
        if (m_hooks.displayAlert)
            m_hooks.displayAlert(message, title);
        else
            MYRAppController::displayAlertWithMessage(message, title);
    };
    playbackHooks.trackAnalytics = [this](const QString &screenName) {
        if (m_hooks.trackAnalytics)
            m_hooks.trackAnalytics(screenName);
        else
            MYRAppController::trackAnalytics(screenName);
    };
    playbackHooks.placePlayerView = [this](QWidget *view) {
        // The start sequence has just put the media into the shared player:
        // from now on this screen follows that playback.
        followCurrentPlayer();
        if (m_details)
            m_details->setIsPreview(m_playback->isPreview());
        QWidget *host = playerHost();
        if (!view || !host)
            return;
        view->setParent(nullptr);
        view->setParent(host);
        view->setGeometry(m_details ? m_details->coverFrameIn(host) : QRect());
        AppPlayerSteps::showPicture(view);
    };
    playbackHooks.requestEnded = [this](bool preview) {
        if (m_details)
            m_details->playbackRequestEnded(preview);
    };
    playbackHooks.becamePlayable = [this] {
        // The load state of another screen's (or a guide day's) media is not ours.
        if (m_details && follows(MYRMoviePlayerController::sharedPlayer()))
            m_details->hidePlaybackIndicators();
    };
    playbackHooks.startAnalytics = [this](const QString &titleNid, const QString &mediaNid, bool preview) {
        // The previous session ends (its events with it); the new one is
        // asked for, then a full title's playback opens its list with "Opening".
        m_session->stopAnalyticsTimers();
        m_session->requestSession(titleNid, mediaNid, m_playback->videoPlayingDuration());
        if (!preview)
            m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kOpening));
    };
    playbackHooks.logAnalyticsEvent = [this](const QString &event) { m_session->logAnalyticsEvent(event); };
    m_playback->setHooks(std::move(playbackHooks));

    AppPlayerSteps::observePlayer(this);
}

AppDetailsPlayback::~AppDetailsPlayback()
{
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
    m_enterCall.cancel();
    m_tidyCall.cancel();
}

AppDetailsPlayback *AppDetailsPlayback::of(MYRDetailsView *details, bool make, const AppDetailsPlaybackHooks &hooks)
{
    if (!details)
        return nullptr;
    auto *playback = details->findChild<AppDetailsPlayback *>(QString(), Qt::FindDirectChildrenOnly);
    if (!playback && make)
        playback = new AppDetailsPlayback(details, hooks);
    return playback;
}

void AppDetailsPlayback::followCurrentPlayer()
{
    m_player = MYRMoviePlayerController::sharedPlayer();
    m_playbackNumber = m_player->playbackNumber();
}

bool AppDetailsPlayback::follows(const void *sender) const
{
    return m_player && sender == m_player.data() && m_player == MYRMoviePlayerController::sharedPlayer()
           && m_player->playbackNumber() == m_playbackNumber;
}

QWidget *AppDetailsPlayback::playerHost() const
{
    if (m_hooks.playerHost)
        return m_hooks.playerHost(m_details);
    return m_details ? m_details->window() : nullptr;
}

void AppDetailsPlayback::logEvent(const char *event)
{
    const QVariantMap properties = videoProperties(m_details ? m_details->node() : nullptr);
    if (m_hooks.logEvent)
        m_hooks.logEvent(QString::fromLatin1(event), properties);
    else
        orvio::Services::productAnalyticsClient()->logEvent(QString::fromLatin1(event), properties);
}

void AppDetailsPlayback::watch(const std::shared_ptr<MYRNode> &title)
{
    if (!m_details)
        return;
    m_playback->setNode(m_details->node());
    m_playback->setEpisode(title && title != m_details->node() ? title : nullptr);
    m_playback->setCategoryColor(m_details->categoryColor());
    m_details->watchRequestStarted();
    m_playback->watchTapped();
}

void AppDetailsPlayback::watchPreview(const std::shared_ptr<MYRNode> &title)
{
    if (!m_details)
        return;
    m_playback->setNode(m_details->node());
    m_playback->setEpisode(title && title != m_details->node() ? title : nullptr);
    m_playback->setCategoryColor(m_details->categoryColor());
    m_details->previewRequestStarted();
    m_playback->actionsWatchPreviewButtonTapped();
}

void AppDetailsPlayback::loadAnalytics()
{
    const std::shared_ptr<MYRNode> title = m_details ? m_details->node() : nullptr;
    if (!title)
        return;
    const auto feature = title->feature();
    m_details->setIsPreview(false);
    // The playback running now is the one this screen was shown for.
    followCurrentPlayer();
    // The session is asked for, then its events are logged at once; the
    // service's grant, when it comes, starts the timers (a grant after the
    // playback ended is dropped).
    m_session->stopAnalyticsTimers();
    m_session->requestSession(title->nid(), feature ? feature->nid() : QString(),
                              wholeSeconds(feature ? feature->duration() : QString()));
    const bool casting = controls()->isCasting();
    m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kOpening), casting);
    m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kBuffering), casting);
    if (casting)
        m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kPlaying), true);
}

void AppDetailsPlayback::detailsClosed()
{
    m_playback->close();
    m_session->stopAnalyticsTimers();
}

void AppDetailsPlayback::playNewVideo()
{
    if (!follows(MYRMoviePlayerController::sharedPlayer()))
        return;
    m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kClosed));
    m_session->updateFullAnalytics();
    m_session->stopAnalyticsTimers();
}

QWidget *AppDetailsPlayback::controlsHost(QWidget *window) const
{
    const auto isSplash = [this](QWidget *view) { return m_hooks.isSplashView && m_hooks.isSplashView(view); };
    // The view the player's picture lies in (the main frame's), so the
    // controls lie over the picture.
    QWidget *picture = MYRMoviePlayerController::sharedPlayer()->view();
    if (QWidget *parent = picture->parentWidget(); parent && parent->window() == window && !isSplash(parent))
        return parent;
    // Else the last child of the window that is not the splash screen's (nor
    // a picture, this player's or one of a player being reset, which goes
    // and would take the controls with it); else the window itself.
    const QObjectList children = window->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (!child || child->isWindow() || child == controls()->view() || MYRMoviePlayerController::isPlayerView(child)
            || isSplash(child))
            continue;
        return child;
    }
    return window;
}

void AppDetailsPlayback::didEnterFullScreen()
{
    QPointer<AppDetailsPlayback> self(this);
    m_enterCall = orvio::MainQueue::after(kEnterFullScreenDelay, [self] {
        // A media that ended, failed or was closed within the delay (an
        // address that cannot be played fails at once) has been tidied
        // away: its controls must not come back over the screen.
        if (!self || !self->m_player || !self->follows(self->m_player) || self->m_player->state().isOver())
            return;
        QWidget *window = self->m_player->view()->window();
        QWidget *view = controls()->view();
        if (!window || !view)
            return;
        AppPlayerSteps::showControlsIn(self->controlsHost(window), window);
    });
}

void AppDetailsPlayback::removeControls()
{
    AppPlayerSteps::removeControls();
}

void AppDetailsPlayback::onPlayerNotification()
{
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    MYRPlayerControlsViewController *bar = controls();
    switch (player->playbackState()) {
    case PlaybackStateStopped:
        if (bar->userClosed()) {
            m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kClosed));
            bar->setUserClosed(false);
        } else {
            m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kStopped));
        }
        updateDetailViewLabels();
        if (m_details)
            m_details->playbackEnded();
        AppPlayerSteps::takeDownControls();
        finishPlayer();
        m_session->updateFullAnalytics();
        m_session->stopAnalyticsTimers();
        break;
    case PlaybackStatePlaying:
        logEvent("Video.Play");
        qInfo("MPMoviePlaybackStatePlaying");
        m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kPlaying));
        bar->showControls();
        if (player->loadState() == LoadStatePlayable)
            bar->startTimer();
        break;
    case PlaybackStatePaused:
        if (bar->userPaused()) {
            m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kPaused));
            bar->setUserPaused(false);
        }
        AppPlayerSteps::pausedAt(player);
        break;
    case PlaybackStateInterrupted:
        m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kMediaFailed));
        bar->stopTimer();
        bar->showControls();
        m_session->updateFullAnalytics();
        m_session->stopAnalyticsTimers();
        break;
    default:
        break; // seeking
    }
}

void AppDetailsPlayback::didExitFullScreen()
{
    if (m_details)
        m_details->playbackEnded();
    AppPlayerSteps::takeDownControls();
    m_session->updateFullAnalytics();
    m_session->stopAnalyticsTimers();
    finishPlayer();
}

void AppDetailsPlayback::didFinishNotification(const orvio::Notification &)
{
    // The player's own stop below finishes the media a second time: one end is handled.
    if (m_finishHandled == m_playbackNumber)
        return;
    m_finishHandled = m_playbackNumber;
    logEvent("Video.End");
    // The viewer closed a media that had not begun to play (still loading):
    // the player reported no "stopped" for it, so its close is logged here.
    if (controls()->userClosed()) {
        m_session->logAnalyticsEvent(QString::fromLatin1(MYRViewingAnalyticsSession::kClosed));
        controls()->setUserClosed(false);
    }
    // The session ends here, with the position reached, before the stop
    // below: that stop tidies the player away and is not the viewer's.
    m_session->updateFullAnalytics();
    m_session->stopAnalyticsTimers();
    QPointer<MYRMoviePlayerController> player = MYRMoviePlayerController::sharedPlayer();
    player->stop();
    controls()->hideControls();

    // An error of the media is told by the title playback after the same delay.
    QPointer<AppDetailsPlayback> self(this);
    const quint64 number = m_playbackNumber;
    m_tidyCall = orvio::MainQueue::after(kFinishTidyDelay, [self, player, number] {
        if (!self || !AppPlayerSteps::leaveFullScreenAfterEnd(player, number))
            return;
        if (self->m_details) {
            self->m_details->hidePlaybackIndicators();
            self->m_details->playbackEnded();
        }
        self->finishPlayer(number);
    });
}

void AppDetailsPlayback::finishPlayer()
{
    finishPlayer(m_playbackNumber);
}

void AppDetailsPlayback::finishPlayer(quint64 number)
{
    if (!m_player || m_finishScheduled == number)
        return;
    m_finishScheduled = number;
    AppPlayerSteps::finishPlayer(m_player, number, kFinishPlayerDelay, kResetDelay);
}

void AppDetailsPlayback::updateDetailViewLabels()
{
    if (!m_details || m_details->isPreview())
        return;
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    m_details->updateDetailViewLabels(player->resumePosition(), player->percentProgressed());
}

// --- The seam ---

void AppDetailsPlaybackHandler::play(MYRDetailsView *details, const std::shared_ptr<MYRNode> &title, bool)
{
    // The watch button plays the full title when the viewer may watch it,
    // else the preview: the title playback decides.
    if (auto *playback = AppDetailsPlayback::of(details, true, m_hooks))
        playback->watch(title);
}

void AppDetailsPlaybackHandler::playPreview(MYRDetailsView *details, const std::shared_ptr<MYRNode> &title)
{
    if (auto *playback = AppDetailsPlayback::of(details, true, m_hooks))
        playback->watchPreview(title);
}

void AppDetailsPlaybackHandler::loadAnalytics(MYRDetailsView *details)
{
    if (auto *playback = AppDetailsPlayback::of(details, true, m_hooks))
        playback->loadAnalytics();
}

void AppDetailsPlaybackHandler::detailsClosed(MYRDetailsView *details)
{
    if (auto *playback = AppDetailsPlayback::of(details, false))
        playback->detailsClosed();
}

void AppDetailsPlaybackHandler::playNewVideo(MYRDetailsView *details, const void *)
{
    if (auto *playback = AppDetailsPlayback::of(details, false))
        playback->playNewVideo();
}
