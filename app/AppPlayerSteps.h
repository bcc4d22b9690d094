#pragma once

#include <QAbstractItemModel> // the playlist strip's header needs it complete
#include "app/AppMemoryTrim.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "screens/browse/MYRPlaylistView.h"
#include "service/MYRUserAccessor.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The steps that every full-screen playback of the application (a title's, a
// guide day's) takes alike with the shared player and controls.
namespace AppPlayerSteps {

inline bool signedIn()
{
    const auto session = MYRUserAccessor::sharedInstance();
    return session && session->loggedIn();
}

inline MYRPlayerControlsViewController *controls()
{
    return MYRPlayerControlsViewController::sharedInstance();
}

// The controls over the whole window, inside `host`, shown; a signed-in
// viewer's playlist strip refreshed.
inline void showControlsIn(QWidget *host, QWidget *window)
{
    QWidget *view = controls()->view();
    if (!view || !host || !window)
        return;
    view->setParent(host);
    view->setGeometry(QRect(host->mapFrom(window, QPoint(0, 0)), window->size()));
    view->show();
    view->raise();
    controls()->showControls();
    if (signedIn()) {
        if (auto *strip = qobject_cast<MYRPlaylistView *>(controls()->playlistView()))
            strip->refresh();
    }
}

// The controls are shared: taken off the window, never destroyed.
inline void removeControls()
{
    if (QWidget *view = controls()->view()) {
        view->hide();
        view->setParent(nullptr);
    }
}

// The controls' end with a playback: their progress timer stops, the bars
// hide, the playlist strip closes (the next playback starts with it closed)
// and the controls leave the window.
inline void takeDownControls()
{
    controls()->stopTimer();
    controls()->hideControls();
    controls()->closePlaylistStrip();
    removeControls();
}

// The player paused: when it is paused at the end of its media, the next
// start begins at 0, the controls go and the player leaves full screen. The
// controls' progress timer stops in every case.
inline void pausedAt(MYRMoviePlayerController *player)
{
    MYRPlayerControlsViewController *bar = controls();
    if (player->duration() != 0 && player->currentPlaybackTime() == player->duration()) {
        player->setInitialPlaybackTime(0);
        bar->stopTimer();
        bar->hideControls();
        removeControls();
        player->setFullscreen(false, true);
    }
    bar->stopTimer();
}

// Whether `player` is still the shared player, holding the media numbered `number`.
inline bool stillHolds(const MYRMoviePlayerController *player, quint64 number)
{
    return player && player == MYRMoviePlayerController::sharedPlayer() && player->playbackNumber() == number;
}

// The tidy-up a moment after the end of the media numbered `number`: the
// controls go and the player leaves full screen. False, touching nothing,
// when a new media has been put in meanwhile (the viewer watching again at
// once): its playback owns the controls and the full screen now.
inline bool leaveFullScreenAfterEnd(MYRMoviePlayerController *player, quint64 number)
{
    if (!stillHolds(player, number))
        return false;
    takeDownControls();
    player->setFullscreen(false, true);
    return true;
}

// `delay` s from now the player's view fades out and goes, and the player is
// reset `resetDelay` s after that, unless the player's media is no longer the
// one numbered `number` by then. Not bound to a screen: the player is tidied
// away even when the screen goes.
inline void finishPlayer(MYRMoviePlayerController *player, quint64 number, double delay, double resetDelay)
{
    if (!player)
        return;
    QPointer<MYRMoviePlayerController> kept = player;
    QPointer<QWidget> view = player->view();
    orvio::MainQueue::after(delay, [kept, view, number, resetDelay] {
        if (!kept || kept->playbackNumber() != number)
            return;
        if (view) {
            // A new media put in during the fade keeps the picture (placePicture() ends the fade).
            WJView::fadeOutWithCompletion(view, [kept, view, number] {
                if (view && (!kept || kept->playbackNumber() == number))
                    WJView::removeFromSuperview(view);
            });
        }
        kept->resetAfter(resetDelay);
        // Once reset and gone, the heap its playback freed goes back to the system.
        AppMemoryTrim::whenGone(kept);
    });
}

// The player's picture is shown on top at full opacity for a new media: the
// fade-out of the media before (finishPlayer) stops here, so its end neither
// hides nor removes the picture the new media plays in.
inline void showPicture(QWidget *picture)
{
    picture->show();
    picture->raise();
    WJView::fadeInFastNotUsingBloksWithDelegate(picture, nullptr, nullptr);
}

// Observes the player's notification `name` for `playback`, which acts only
// on the playback it follows (its follows(sender)).
template <typename Playback>
void observeFollowed(Playback *playback, const char *name, std::function<void(const orvio::Notification &)> handler)
{
    orvio::NotificationCenter::defaultCenter().addObserver(
        playback, QString::fromLatin1(name), nullptr,
        [playback, handler = std::move(handler)](const orvio::Notification &notification) {
            if (playback->follows(notification.sender))
                handler(notification);
        });
}

// The full-screen entry and exit, the playback state and the end, each to
// `playback`'s handler of the same name. (The full screen about to exit asks
// for the orientation to be looked at again; a desktop window keeps its
// orientation, so that one is not observed.)
template <typename Playback>
void observePlayer(Playback *playback)
{
    using namespace MYRMoviePlayer;
    observeFollowed(playback, kDidEnterFullscreenNotification,
                    [playback](const orvio::Notification &) { playback->didEnterFullScreen(); });
    observeFollowed(playback, kPlaybackStateDidChangeNotification,
                    [playback](const orvio::Notification &) { playback->onPlayerNotification(); });
    observeFollowed(playback, kDidExitFullscreenNotification,
                    [playback](const orvio::Notification &) { playback->didExitFullScreen(); });
    observeFollowed(playback, kPlaybackDidFinishNotification,
                    [playback](const orvio::Notification &notification) { playback->didFinishNotification(notification); });
}

} // namespace AppPlayerSteps
