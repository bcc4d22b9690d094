/*
 * Plays a splash screen's preview video on the shared movie player. install registers a presenter
 * that waits for the player library and then calls present. present deletes any earlier reel under
 * the same splash and builds a new one as a child of the splash controller. The constructor lays
 * the shared player's picture and the shared controls over the window, records the player's
 * playback number and subscribes to three notifications. follows admits only those from this
 * player and this playback. dismiss takes everything down, tells the splash and deletes the reel
 * later; the destructor unsubscribes.
 */
#include "app/AppSplashReel.h"

#include "app/AppPlayerSteps.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvLibrary.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "platform/NotificationCenter.h"
#include "shell/account/MYRSplashViewController.h"
#include "toolkit/views/WJViewFade.h"

#include <QWidget>

using namespace MYRMoviePlayer;

namespace {

// Passed to the player's resetAfter in dismiss, once the picture has started fading out.
constexpr double kResetDelay = 0.5;

} // namespace

void AppSplashReel::install()
{
    // The splash arrives as a raw pointer but is captured as a QPointer. If the splash is
    // destroyed before the library loads, present receives null and returns without playing.
    MYRSplashViewController::setVideoPresenter([](const QUrl &url, MYRSplashViewController *splash) {
        // The first reel of a process waits for the player library off the GUI thread.
        MYRMpvLibrary::whenLoaded(splash, [url, splash = QPointer<MYRSplashViewController>(splash)] {
            present(url, splash);
        });
    });
}

AppSplashReel *AppSplashReel::present(const QUrl &url, MYRSplashViewController *splash)
{
    // Without a view inside a window there is nowhere to lay the picture, so nothing plays and the
    // caller gets nullptr.
    if (!splash || !splash->view() || !splash->view()->window())
        return nullptr;
    // One reel per splash: a second tap replaces the first.
    delete splash->findChild<AppSplashReel *>(QString(), Qt::FindDirectChildrenOnly);
    return new AppSplashReel(url, splash);
}

// As a QObject child of the splash, the reel dies with it. m_splash is a QPointer so that dismiss
// can tell whether the splash went first.
AppSplashReel::AppSplashReel(const QUrl &url, MYRSplashViewController *splash) : QObject(splash), m_splash(splash)
{
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
    QWidget *window = splash->view()->window();

    player->setContentURL(url);
    m_player = player;
    // Taken right after the content is set, so follows can reject notifications that belong to any
    // later content on the shared player.
    m_playbackNumber = player->playbackNumber();
    m_presented = true;

    QWidget *picture = player->view();
    picture->setParent(window);
    picture->setGeometry(window->rect());
    AppPlayerSteps::showPicture(picture);

    // The controls start as a preview with no node and disabled buttons; the load-state observer
    // enables them once the media is playable.
    controls->setIsAlreadyPlaying(false);
    controls->setIsPreview(true);
    controls->setNode(nullptr);
    if (QWidget *bars = controls->view()) {
        bars->setParent(window);
        bars->setGeometry(window->rect());
        bars->show();
        bars->raise();
    }
    controls->disableButtons();

    auto &center = orvio::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kLoadStateDidChangeNotification), nullptr,
                       [this](const orvio::Notification &notification) {
                           // Load-state changes before LoadStatePlayable are skipped, so the
                           // buttons, loading view and timer change only once the media can play.
                           if (!follows(notification.sender) || m_player->loadState() != LoadStatePlayable)
                               return;
                           auto *bar = MYRPlayerControlsViewController::sharedInstance();
                           bar->enableButtons();
                           bar->loadingView()->hide();
                           bar->startTimer();
                       });
    center.addObserver(this, QString::fromLatin1(kPlaybackStateDidChangeNotification), nullptr,
                       [this](const orvio::Notification &notification) {
                           if (follows(notification.sender) && m_player->playbackState() == PlaybackStatePlaying)
                               MYRPlayerControlsViewController::sharedInstance()->showControls();
                       });
    center.addObserver(this, QString::fromLatin1(kPlaybackDidFinishNotification), nullptr,
                       [this](const orvio::Notification &notification) {
                           if (follows(notification.sender))
                               dismiss();
                       });
    player->play();
    player->setFullscreen(true, true);
    // Entering full screen raises the picture: the controls go back on top.
    if (QWidget *bars = controls->view())
        bars->raise();
}

AppSplashReel::~AppSplashReel()
{
    // Every observer lambda captures this, so it must be removed before the object goes, or a
    // later notification would reach a deleted reel.
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
}

bool AppSplashReel::follows(const void *sender) const
{
    // Each term rejects a different case: an already dismissed reel, a destroyed player, another
    // sender, a player no longer the shared one, or a newer playback on the same player.
    return m_presented && m_player && sender == m_player.data() && m_player == MYRMoviePlayerController::sharedPlayer()
           && m_player->playbackNumber() == m_playbackNumber;
}

void AppSplashReel::dismiss()
{
    // Cleared first, so any notification the player sends while being stopped below fails follows
    // and cannot enter dismiss a second time.
    m_presented = false;
    AppPlayerSteps::takeDownControls();
    if (m_player) {
        m_player->stop();
        m_player->setFullscreen(false, true);
        WJView::fadeOutAndRemove(m_player->view());
        m_player->resetAfter(kResetDelay);
    }
    if (m_splash)
        m_splash->didEndPlaying();
    // Deferred because dismiss runs inside this object's own notification callback.
    deleteLater();
}
