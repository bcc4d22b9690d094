#pragma once

#include "platform/DelayedCall.h"
#include "platform/Notification.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class MYRMoviePlayerController;
class MYRNode;
class QWidget;

// What a guide day's playback asks of the application. Empty members fall
// back to the application controller (its main view controller's view; its
// showError) and to the guide details screen's window.
struct AppGuideDayPlaybackHooks
{
    std::function<QWidget *(QWidget *guideDetailsView)> playerHost;
    std::function<void(const QString &key)> showError;
};

// A guide day's video (main or bonus) on the shared player and controls, for
// a signed-in viewer only: no feature or preview choice, no resume position,
// no viewing-analytics session and no product-analytics events.
//
// A child of the guide details screen that started it, so its observations of
// the player go with the screen. It acts only on the playback it started (the
// shared player with the media it set); notifications of any other playback
// (a title's, say) are ignored.
class AppGuideDayPlayback : public QObject
{
    Q_OBJECT
public:
    AppGuideDayPlayback(QWidget *guideDetailsView, AppGuideDayPlaybackHooks hooks);
    ~AppGuideDayPlayback() override;

    // The screen's playback; made on first need.
    static AppGuideDayPlayback *of(QWidget *guideDetailsView, const AppGuideDayPlaybackHooks &hooks = {});
    // Installs the guide screens' player road (an empty hooks object: the controller's defaults).
    static void install(AppGuideDayPlaybackHooks hooks = {});

    // Nothing unless the viewer is signed in and the address is valid.
    void playMediaWithURL(const QUrl &url, const std::shared_ptr<MYRNode> &node);
    // Whether `sender` is the player of the playback this screen started, still on that media.
    bool follows(const void *sender) const;

    // The handlers of the player's notifications (public for the tests).
    void onMovieState();
    void didEnterFullScreen();
    void onPlayerNotification();
    void didExitFullScreen();
    void didFinishNotification(const orvio::Notification &notification);

    static constexpr double kEnterFullScreenDelay = 1.0;
    static constexpr double kFinishTidyDelay = 0.2;
    static constexpr double kFinishPlayerDelay = 0.5;
    static constexpr double kResetDelay = 0.5;

private:
    void removeControls();
    // The player's view fades out 0.5 s from now and the player is reset 0.5 s
    // after that; for the media started last, or the one numbered `number`.
    void finishPlayer();
    void finishPlayer(quint64 number);

    QPointer<QWidget> m_guideDetailsView;
    AppGuideDayPlaybackHooks m_hooks;
    QPointer<MYRMoviePlayerController> m_player;
    quint64 m_playbackNumber = 0;
    quint64 m_finishHandled = 0;
    quint64 m_finishScheduled = 0;
    orvio::DelayedCall m_enterCall;
    orvio::DelayedCall m_tidyCall;
};
