/*
 * Plays a guide day's video on the shared movie player over the guide details screen that asked
 * for it. install routes MYRGuideDayPlayback's player calls to that screen's AppGuideDayPlayback,
 * which is made on first need as a child of the screen. playMediaWithURL sets the media, records
 * the player and its playback number, lays the picture over the screen and goes full screen. The
 * notification handlers then drive the shared controls bar. The end handler stops the player, then
 * after kFinishTidyDelay leaves full screen, tidies the player away and reports a failed media.
 * m_finishHandled and m_finishScheduled keep each media's end and tidy-up to one run.
 */
#include "app/AppGuideDayPlayback.h"

#include "app/AppPlayerSteps.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerSlider.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "screens/browse/MYRPlaylistView.h"
#include "screens/guides/MYRGuideDayPlayback.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRAppController.h"
#include "shell/MYRMainViewController.h"
#include "toolkit/views/WJViewFade.h"

#include <QtDebug>

using namespace MYRMoviePlayer;

using AppPlayerSteps::controls;
using AppPlayerSteps::signedIn;

AppGuideDayPlayback::AppGuideDayPlayback(QWidget *guideDetailsView, AppGuideDayPlaybackHooks hooks)
    : QObject(guideDetailsView), m_guideDetailsView(guideDetailsView), m_hooks(std::move(hooks))
{
    // Load-state changes go to onMovieState; the playback-state, full-screen and end notifications
    // are wired by observePlayer.
    AppPlayerSteps::observeFollowed(this, kLoadStateDidChangeNotification,
                                    [this](const orvio::Notification &) { onMovieState(); });
    AppPlayerSteps::observePlayer(this);
}

AppGuideDayPlayback::~AppGuideDayPlayback()
{
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
    m_enterCall.cancel();
    m_tidyCall.cancel();
}

AppGuideDayPlayback *AppGuideDayPlayback::of(QWidget *guideDetailsView, const AppGuideDayPlaybackHooks &hooks)
{
    if (!guideDetailsView)
        return nullptr;
    // Only direct children are searched, so each screen has at most one playback; once it exists,
    // the hooks of later calls are not used.
    auto *playback = guideDetailsView->findChild<AppGuideDayPlayback *>(QString(), Qt::FindDirectChildrenOnly);
    if (!playback)
        playback = new AppGuideDayPlayback(guideDetailsView, hooks);
    return playback;
}

void AppGuideDayPlayback::install(AppGuideDayPlaybackHooks hooks)
{
    // The hooks are copied into the lambda, so every guide screen's playback is made with the ones
    // given here on its first play.
    MYRGuideDayPlayback::setPlayer(
        [hooks](const QUrl &url, const std::shared_ptr<MYRNode> &node, QWidget *guideDetailsView) {
            if (AppGuideDayPlayback *playback = of(guideDetailsView, hooks))
                playback->playMediaWithURL(url, node);
        });
}

bool AppGuideDayPlayback::follows(const void *sender) const
{
    return m_player && sender == m_player.data() && m_player == MYRMoviePlayerController::sharedPlayer()
           && m_player->playbackNumber() == m_playbackNumber;
}

void AppGuideDayPlayback::playMediaWithURL(const QUrl &url, const std::shared_ptr<MYRNode> &node)
{
    // m_guideDetailsView is a QPointer, so a screen already destroyed also ends the call here.
    if (!signedIn() || !url.isValid() || url.isEmpty() || !m_guideDetailsView)
        return;
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    QWidget *picture = player->view();
    picture->hide();
    // Detached before the new media is set; if no host is found below, the picture stays hidden
    // and without a parent.
    picture->setParent(nullptr);
    player->setContentURL(url);
    m_player = player;
    // follows() later compares notifications against this player and number.
    m_playbackNumber = player->playbackNumber();

    MYRPlayerControlsViewController *bar = controls();
    bar->setNode(node);
    // A slider still showing an earlier playback's position goes back to the start.
    if (bar->isAlreadyPlaying() && bar->slider())
        bar->slider()->setFraction(0, true);
    bar->setIsAlreadyPlaying(false);
    bar->disableButtons();

    QWidget *host = nullptr;
    if (m_hooks.playerHost) {
        host = m_hooks.playerHost(m_guideDetailsView);
    } else {
        MYRMainViewController *main = MYRAppController::sharedInstance()->mainViewController();
        host = main ? main->view() : m_guideDetailsView->window();
    }
    if (host) {
        picture->setParent(host);
        // The frame of the guide details screen, in the host's coordinates.
        picture->setGeometry(QRect(m_guideDetailsView->mapTo(m_guideDetailsView->window(), QPoint(0, 0))
                                       - host->mapTo(host->window(), QPoint(0, 0)),
                                   m_guideDetailsView->size()));
        AppPlayerSteps::showPicture(picture);
    }
    player->play();
    player->setFullscreen(true, true);
}

void AppGuideDayPlayback::onMovieState()
{
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    const int state = player->loadState();
    // A combined value does nothing here.
    if (state != LoadStatePlayable && state != LoadStatePlaythroughOK)
        return;
    MYRPlayerControlsViewController *bar = controls();
    bar->enableButtons();
    if (bar->loadingView())
        bar->loadingView()->hide();
    // The timer is started here only for a media not yet marked as already playing.
    if (!bar->isAlreadyPlaying())
        bar->startTimer();
}

void AppGuideDayPlayback::didEnterFullScreen()
{
    QPointer<AppGuideDayPlayback> self(this);
    // After 1.0 s, follows(m_player) still requires that the shared player and its playback number
    // are unchanged, so controls never come back for a replaced media.
    m_enterCall = orvio::MainQueue::after(kEnterFullScreenDelay, [self] {
        // Not for a media that ended, failed or was closed meanwhile (it has been tidied away).
        if (!self || !self->m_player || !self->follows(self->m_player) || self->m_player->state().isOver())
            return;
        QWidget *picture = self->m_player->view();
        QWidget *window = picture->window();
        // A picture that is its own window has no view to hold the controls.
        if (!window || window == picture)
            return;
        // Over the picture: in the view that holds it.
        AppPlayerSteps::showControlsIn(picture->parentWidget() ? picture->parentWidget() : window, window);
    });
}

void AppGuideDayPlayback::removeControls()
{
    AppPlayerSteps::removeControls();
}

void AppGuideDayPlayback::onPlayerNotification()
{
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    MYRPlayerControlsViewController *bar = controls();
    switch (player->playbackState()) {
    case PlaybackStateStopped:
        // Unlike the details screens, no close or stop is logged; the flag is only cleared.
        if (bar->userClosed())
            bar->setUserClosed(false);
        AppPlayerSteps::takeDownControls();
        // Calling this again for the same media does nothing, so this and the end's tidy step do
        // not schedule the fade twice.
        finishPlayer();
        break;
    case PlaybackStatePlaying:
        qInfo("MPMoviePlaybackStatePlaying");
        bar->showControls();
        if (player->loadState() == LoadStatePlayable)
            bar->startTimer();
        break;
    case PlaybackStatePaused:
        if (bar->userPaused())
            bar->setUserPaused(false);
        AppPlayerSteps::pausedAt(player);
        break;
    case PlaybackStateInterrupted:
        bar->stopTimer();
        bar->showControls();
        break;
    default:
        break; // seeking
    }
}

void AppGuideDayPlayback::didExitFullScreen()
{
    AppPlayerSteps::takeDownControls();
    finishPlayer();
}

void AppGuideDayPlayback::didFinishNotification(const orvio::Notification &notification)
{
    // The player's own stop below finishes the media a second time: one end is handled.
    if (m_finishHandled == m_playbackNumber)
        return;
    m_finishHandled = m_playbackNumber;
    // A close before the media began to play reported no "stopped": the
    // viewer's close is spent here, so it is not taken for a later playback's.
    controls()->setUserClosed(false);
    QPointer<MYRMoviePlayerController> player = MYRMoviePlayerController::sharedPlayer();
    player->stop();
    controls()->hideControls();
    // Read now from the notification, before the delayed step runs.
    const bool failed = isPlaybackError(notification.userInfo);
    QPointer<AppGuideDayPlayback> self(this);
    const quint64 number = m_playbackNumber;
    m_tidyCall = orvio::MainQueue::after(kFinishTidyDelay, [self, player, failed, number] {
        if (!self)
            return;
        // The captured number, not m_playbackNumber, is tidied, so a media started within the 0.2
        // s is left alone. The error below is shown even when full screen is not left.
        if (AppPlayerSteps::leaveFullScreenAfterEnd(player, number))
            self->finishPlayer(number);
        if (failed) {
            const QString key = QStringLiteral("VIDEO_ERROR");
            if (self->m_hooks.showError)
                self->m_hooks.showError(key);
            else
                MYRAppController::showError(key);
        }
    });
}

void AppGuideDayPlayback::finishPlayer()
{
    finishPlayer(m_playbackNumber);
}

void AppGuideDayPlayback::finishPlayer(quint64 number)
{
    // Example: didExitFullScreen and the end's tidy step both finish media 3; the first sets
    // m_finishScheduled to 3 and schedules the fade, and the second returns here.
    if (!m_player || m_finishScheduled == number)
        return;
    m_finishScheduled = number;
    AppPlayerSteps::finishPlayer(m_player, number, kFinishPlayerDelay, kResetDelay);
}
