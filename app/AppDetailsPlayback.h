#pragma once

#include "platform/DelayedCall.h"
#include "platform/Notification.h"
#include "screens/details/MYRDetailsPlayback.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class MYRDetailsView;
class MYRMoviePlayerController;
class MYRTitlePlayback;
class MYRViewingAnalyticsSession;
class QWidget;

// What the details screens' playback asks of the application. Empty members
// fall back to the application controller's class operations; the player's
// view goes into the main view controller's view (else the screen's window).
struct AppDetailsPlaybackHooks
{
    // Where the player's view is laid over the cover.
    std::function<QWidget *(MYRDetailsView *details)> playerHost;
    // Whether a child of the window belongs to the splash screen (the
    // controls never go there).
    std::function<bool(QWidget *view)> isSplashView;
    std::function<void(const QString &keyOrText)> showError;
    std::function<void()> showUnexpectedError;
    std::function<void(const QString &message, const QString &title)> displayAlert;
    std::function<void(const QString &screenName)> trackAnalytics;
    // One product-analytics event ("Video.Play", "Video.End").
    std::function<void(const QString &event, const QVariantMap &properties)> logEvent;
};

// The playback of one title details screen: its MYRTitlePlayback (the start
// of a playback), its viewing-analytics session (whose position is the shared
// player's current time), and the handlers of the player's notifications:
// the controls over the window at full-screen entry, the playback states,
// the end, the exit from full screen, and the tidy-up of the player.
//
// A child of its screen, so it goes with it (its observers with it). Both
// details slots observe the one player without a sender filter, so each acts
// only on the playback it follows: the one it started, or the one it was
// shown for during playback (loadAnalytics). Everything else is ignored.
class AppDetailsPlayback : public QObject
{
    Q_OBJECT
public:
    AppDetailsPlayback(MYRDetailsView *details, const AppDetailsPlaybackHooks &hooks);
    ~AppDetailsPlayback() override;

    // The screen's playback; made on first need when `make` is set.
    static AppDetailsPlayback *of(MYRDetailsView *details, bool make, const AppDetailsPlaybackHooks &hooks = {});

    // The watch button (full title or, when the viewer may not, its preview).
    void watch(const std::shared_ptr<MYRNode> &title);
    // The preview button of the actions bar.
    void watchPreview(const std::shared_ptr<MYRNode> &title);
    // The screen was shown for a title another screen's player strip started:
    // it follows that playback and opens a session for the title's feature.
    void loadAnalytics();
    // Close (or the screen going): a pending media address is dropped and the session ends.
    void detailsClosed();
    // "NOTIFICATION_PLAY_NEW_VIDEO": the followed playback is replaced by another title.
    void playNewVideo();

    MYRTitlePlayback *titlePlayback() const { return m_playback; }
    MYRViewingAnalyticsSession *session() const { return m_session; }
    // Whether `sender` is the player of the playback this screen follows, still playing that media.
    bool follows(const void *sender) const;

    // The handlers of the player's notifications (public for the tests).
    void didEnterFullScreen();
    void onPlayerNotification();
    void didExitFullScreen();
    void didFinishNotification(const orvio::Notification &notification);
    // The watch area after (or during) a playback; nothing for a preview.
    void updateDetailViewLabels();

    static constexpr double kEnterFullScreenDelay = 0.25;
    static constexpr double kFinishTidyDelay = 0.2;
    static constexpr double kFinishPlayerDelay = 0.5;
    static constexpr double kResetDelay = 0.5;

private:
    void followCurrentPlayer();
    void logEvent(const char *event);
    void removeControls();
    // The player's view fades out and goes 0.5 s from now, the player is reset
    // 0.5 s after that; for the media followed now, or the one numbered `number`.
    void finishPlayer();
    void finishPlayer(quint64 number);
    QWidget *playerHost() const;
    QWidget *controlsHost(QWidget *window) const;

    QPointer<MYRDetailsView> m_details;
    AppDetailsPlaybackHooks m_hooks;
    MYRTitlePlayback *m_playback = nullptr;
    MYRViewingAnalyticsSession *m_session = nullptr;
    QPointer<MYRMoviePlayerController> m_player; // the followed playback's player
    quint64 m_playbackNumber = 0;                 // and its media
    quint64 m_finishHandled = 0;                  // the media whose end was handled
    quint64 m_finishScheduled = 0;                // the media whose player is being tidied away
    orvio::DelayedCall m_enterCall;
    orvio::DelayedCall m_tidyCall;
};

// The details screens' playback seam as the application installs it: each
// screen's calls go to its AppDetailsPlayback.
class AppDetailsPlaybackHandler : public MYRDetailsPlaybackHandler
{
public:
    explicit AppDetailsPlaybackHandler(AppDetailsPlaybackHooks hooks = {}) : m_hooks(std::move(hooks)) {}

    void play(MYRDetailsView *details, const std::shared_ptr<MYRNode> &title, bool preview) override;
    void playPreview(MYRDetailsView *details, const std::shared_ptr<MYRNode> &title) override;
    void loadAnalytics(MYRDetailsView *details) override;
    void detailsClosed(MYRDetailsView *details) override;
    void playNewVideo(MYRDetailsView *details, const void *sender) override;

private:
    AppDetailsPlaybackHooks m_hooks;
};
