#include "playback/MYRPlayerPlaylistStrip.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/cast/CastMediaChannel.h"
#include "service/MYRAPIAccessor.h"
#include "service/model/MYRNode.h"

#include <QPointer>
#include <QUrl>

namespace {

MYRPlayerStripHooks &stripHooks()
{
    static MYRPlayerStripHooks hooks;
    return hooks;
}

// The number of the latest tap: an answer for an earlier one is not played.
quint64 &latestTap()
{
    static quint64 tap = 0;
    return tap;
}

// The media the latest tap put into the player, whose failure is told.
struct StripMedia
{
    QPointer<MYRMoviePlayerController> player;
    quint64 number = 0;
};

StripMedia &stripMedia()
{
    static StripMedia media;
    return media;
}

// Arms the "VIDEO_ERROR" of the media the strip has just put into `player`:
// the end of that media with an error is told once the screen following it
// has tidied the player away, as for a playback from the watch button.
void armVideoError(MYRMoviePlayerController *player)
{
    stripMedia() = {player, player->playbackNumber()};
    // One observer for the process, owned by the controls (which live as long).
    static QObject *observer = [] {
        auto *object = new QObject(MYRPlayerControlsViewController::sharedInstance());
        orvio::NotificationCenter::defaultCenter().addObserver(
            object, QString::fromLatin1(MYRMoviePlayer::kPlaybackDidFinishNotification), nullptr,
            [](const orvio::Notification &notification) {
                StripMedia &media = stripMedia();
                if (!media.player || notification.sender != media.player.data()
                    || media.player->playbackNumber() != media.number)
                    return;
                media = {};
                if (!MYRMoviePlayer::isPlaybackError(notification.userInfo))
                    return;
                orvio::MainQueue::after(MYRPlayerPlaylistStrip::kErrorDelaySeconds, [] {
                    if (stripHooks().showError)
                        stripHooks().showError(orvio::localizedString(QStringLiteral("VIDEO_ERROR")));
                });
            });
        return object;
    }();
    Q_UNUSED(observer);
}

} // namespace

void MYRPlayerPlaylistStrip::setHooks(MYRPlayerStripHooks hooks)
{
    stripHooks() = std::move(hooks);
}

void MYRPlayerPlaylistStrip::stripTapped(const std::shared_ptr<MYRNode> &title)
{
    if (!title)
        return;
    const quint64 tap = ++latestTap();
    MYRMoviePlayerController::sharedPlayer()->pause();
    MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
    controls->loadingView()->show(); // under the bars: the close button stays in reach
    controls->disableButtons();
    controls->setCategoryColor(QColor());
    controls->setNode(title);
    controls->playlistTapped(); // the strip closes

    MYRAPIAccessor::getWatchedTimeForNode(title->nid(), [title, tap](double watched, const WJError &error) {
        if (tap != latestTap())
            return;
        // The watched seconds as answered; a failed request (or a title never
        // watched, answered as no position) starts at 0.
        const double start = error.isNull() && watched >= 0 ? watched : 0;
        const QString mediaNid = title->feature() ? title->feature()->nid() : QString();
        MYRAPIAccessor::getMediaURLForId(mediaNid, [title, tap, start](const QString &address, const WJError &error) {
            if (tap != latestTap())
                return;
            mediaAnswered(title, start, address, error.isNull() ? 0 : error.code(), error.domain());
        });
    });
}

void MYRPlayerPlaylistStrip::mediaAnswered(const std::shared_ptr<MYRNode> &title, double start,
                                           const QString &address, int errorCode, const QString &errorDomain)
{
    MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    const MYRPlayerStripHooks &hooks = stripHooks();
    if (errorCode != 0 || address.isEmpty()) {
        controls->loadingView()->hide();
        if (errorCode == 101 && errorDomain == QLatin1String(MYRAPIAccessor::kMediaURLErrorDomain)) {
            if (hooks.showError)
                hooks.showError(QString::fromLatin1(kNotAuthorizedMessage));
        } else if (hooks.showUnexpectedError) {
            hooks.showUnexpectedError();
        }
        return;
    }

    const bool casting = !controls->chromecastSessionId().isEmpty();
    if (casting && controls->mediaControlChannel()) {
        const double position = controls->mediaControlChannel()->approximateStreamPosition();
        if (position >= 0) {
            player->setCurrentPlaybackTime(position);
            if (hooks.updateFullAnalytics)
                hooks.updateFullAnalytics();
        }
    }
    player->setContentURL(QUrl(address));
    armVideoError(player);
    controls->setIsAlreadyPlaying(false);
    player->setCurrentPlaybackTime(start);
    player->play();
    if (casting)
        orvio::MainQueue::after(kRepauseSeconds, [] { MYRMoviePlayerController::sharedPlayer()->pause(); });
    controls->setStartChromecastVideoAtTime(start);
    controls->playANewVideo();
    if (hooks.switchToDetailsView)
        hooks.switchToDetailsView(title, true);
    if (hooks.trackAnalytics)
        hooks.trackAnalytics(QStringLiteral("Video Open - %1").arg(title->feature() ? title->feature()->nid() : QString()));
}
