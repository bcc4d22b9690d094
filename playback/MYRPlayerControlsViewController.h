#pragma once

#include "playback/MYRPlayerControlsLook.h"
#include "platform/DelayedCall.h"

#include <QColor>
#include <QObject>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class CastMediaChannel;
class MYRNode;
class MYRPlayerCasting;
class MYRPlayerSlider;
class MYRRepeatingTimer;
class QLabel;
class QPushButton;
class QWidget;

// The one set of controls over the movie player: a top bar (title, close,
// coloured band) and a bottom bar (play/pause, the position slider with the
// elapsed time and the duration, the wireless-route area, the Chromecast
// area, and on large screens for a signed-in viewer the playlist button with
// its strip below the bar). The bars hide 14 s after the last use and come
// back on a tap. It only tells the movie player what the viewer did and is
// told by the screen that plays (title details, a guide day) what plays.
//
// Timers (the 0.1 s progress tick and the 14 s auto-hide) run on the main
// queue's delayed calls, so tests move them with virtual time.
class MYRPlayerControlsViewController : public QObject
{
    Q_OBJECT
public:
    static MYRPlayerControlsViewController *sharedInstance();
    ~MYRPlayerControlsViewController() override;

    // The controls' view: lay it over the player's view, the size of the window.
    QWidget *view() const { return m_view; }

    // The title being played; set isPreview first. Refreshes the controls.
    void setNode(const std::shared_ptr<MYRNode> &node);
    std::shared_ptr<MYRNode> node() const { return m_node; }
    void setCategoryColor(const QColor &color) { m_categoryColor = color; }
    QColor categoryColor() const { return m_categoryColor; }
    void setIsPreview(bool preview) { m_isPreview = preview; }
    bool isPreview() const { return m_isPreview; }
    void setIsAlreadyPlaying(bool playing) { m_isAlreadyPlaying = playing; }
    bool isAlreadyPlaying() const { return m_isAlreadyPlaying; }
    void setUserClosed(bool closed) { m_userClosed = closed; }
    bool userClosed() const { return m_userClosed; }
    void setUserPaused(bool paused) { m_userPaused = paused; }
    bool userPaused() const { return m_userPaused; }
    bool isScrubbing() const { return m_isScrubbing; }
    bool isShowingControls() const { return m_isShowingControls; }

    MYRPlayerSlider *slider() const { return m_slider; }
    QWidget *loadingView() const { return m_loadingView; }
    QLabel *timerLabel() const { return m_timerLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *actionButton() const { return m_actionButton; }
    QPushButton *playlistButton() const { return m_playlistButton; }
    QWidget *airPlayAreaView() const { return m_airPlayAreaView; }
    QWidget *chromecastAreaView() const { return m_chromecastAreaView; }
    QWidget *topBarView() const { return m_topBarView; }
    QWidget *bottomBarView() const { return m_bottomBarView; }

    // The playlist strip under the bottom bar, made on first need by the
    // factory (the playlist screen's strip form); nullptr until then.
    QWidget *playlistView() const { return m_playlistView; }
    static void setPlaylistViewFactory(std::function<QWidget *(QWidget *parent)> factory);
    // Screen views the controls report (MYRAppController::trackAnalytics in the app).
    static void setTrackAnalytics(std::function<void(const QString &screenName)> track);

    // Casting (MYRPlayerCasting): the receiver session, set exactly while
    // casting; the media channel of that session; the start of the next title
    // sent (-1: the movie player's position); a new title for the receiver.
    MYRPlayerCasting *casting() const { return m_casting; }
    QString chromecastSessionId() const;
    bool isCasting() const { return !chromecastSessionId().isEmpty(); }
    CastMediaChannel *mediaControlChannel() const;
    void setStartChromecastVideoAtTime(double seconds);
    void playANewVideo();
    void chromecastTapped();
    void endChromecast();
    QPushButton *chromecastButton() const { return m_chromecastButton; }
    QWidget *chromecastBackgroundImageView() const { return m_chromecastBackgroundImageView; }
    QWidget *chromecastActivityIndicatorView() const { return m_chromecastActivityIndicatorView; }
    // The next progress tick may move the thumb wherever it is.
    void setAllowScrubberJump(bool allow) { m_allowScrubberJump = allow; }

    void setValues();
    void showControls();
    void hideControls();
    void startControlsTimer();
    void disableButtons();
    void enableButtons();
    void showPlayState();
    void showPauseState();
    void startTimer();
    void stopTimer();
    void stopTimerAndReset();
    bool isTimerRunning() const;
    void updateTimer() { updateTimerUpdatingSlider(true); }
    void updateTimerUpdatingSlider(bool updateSlider);

    // The viewer's actions (the buttons and the slider lead here).
    void showHideControlsTapped();
    void closeTapped();
    void actionTapped();
    void playlistTapped();
    // The strip closed at once (no slide): a playback that ends leaves it
    // closed for the next one.
    void closePlaylistStrip();
    void sliderStartDragging();
    void sliderValueChanged();
    void sliderEndDragging();

    // "hh:mm:ss" of a position in seconds (whole seconds, rounded).
    static QString elapsedText(double seconds);

    // The bars' heights and the strip's, in points.
    static constexpr int kTopBarHeight = 80;
    static constexpr int kBottomBarHeight = 70;
    static constexpr int kStripHeight = 260;
    static constexpr double kAutoHideSeconds = 14.0;
    static constexpr double kProgressSeconds = 0.1;
    // Play/pause tags: the state the button shows.
    static constexpr int kPlayingTag = 1;
    static constexpr int kPausedTag = 2;
    int actionTag() const { return m_actionTag; }

    // "NOTIFICATION_USER_SCRUBBED": posted (no sender) when a drag of the slider ends.
    static constexpr const char *kUserScrubbedNotification = "NOTIFICATION_USER_SCRUBBED";

private:
    MYRPlayerControlsViewController();
    void buildView();
    void layoutBars();
    std::pair<QRect, QRect> barFrames(bool shown) const; // top, bottom
    // Slides the bars in `seconds` to shown or hidden, then sets the state and `then`.
    void animateBars(bool shown, double seconds, std::function<void()> then);
    // Whether the bars are shown or sliding in.
    bool barsGoingShown() const;
    void airPlayAvailabilityChanged(bool available);
    // The busy overlay shown exactly while the shared player's media waits (loads, seeks, stalls).
    void updateBusyState();
    void appBecomesActive();
    void setButtonsEnabled(bool enabled);

    QPointer<QWidget> m_view;
    QWidget *m_topBarView = nullptr;
    QWidget *m_topBarColorView = nullptr;
    MYRPlayerTitleLabel *m_titleLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    QWidget *m_bottomBarView = nullptr;
    QPushButton *m_actionButton = nullptr;
    MYRPlayerSlider *m_slider = nullptr;
    QLabel *m_timerLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
    QWidget *m_lastDivider = nullptr;
    QPushButton *m_playlistButton = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_airPlayAreaView = nullptr;
    QWidget *m_chromecastAreaView = nullptr;
    QPushButton *m_chromecastButton = nullptr;
    QWidget *m_chromecastBackgroundImageView = nullptr;
    QWidget *m_chromecastActivityIndicatorView = nullptr;
    MYRPlayerCasting *m_casting = nullptr;
    QPointer<QWidget> m_playlistView;

    std::shared_ptr<MYRNode> m_node;
    QColor m_categoryColor;
    QPointer<QParallelAnimationGroup> m_barsAnimation; // the bars' slide, while it runs
    bool m_barsSlideShown = false;                // where it takes them
    std::unique_ptr<MYRRepeatingTimer> m_timer;
    orvio::DelayedCall m_controlsTimer;
    int m_actionTag = kPlayingTag;
    bool m_isPreview = false;
    bool m_isAlreadyPlaying = false;
    bool m_userClosed = false;
    bool m_userPaused = false;
    bool m_isScrubbing = false;
    bool m_wasPlaying = false;
    bool m_isShowingControls = false;
    bool m_isAirPlayAvailable = false;
    bool m_allowScrubberJump = false;
    int m_progressValue = -1;         // the slider's value as the last progress tick left it
    bool m_durationFromPlayer = false; // no title gives the length: the player's is shown
    bool m_destroying = false;
};
