/*
 * Builds and drives the player's controls overlay. The top bar holds the title and close button;
 * the bottom bar holds play/pause, the time, the slider, the route and Chromecast areas and the
 * playlist button; a busy overlay lies under both. One process-wide instance listens for route
 * changes, foreground events and the shared player's phase changes, and passes casting actions to
 * its MYRPlayerCasting. The bars slide through animateBars, whose end step sets
 * m_isShowingControls and the auto-hide timer; barsGoingShown reads where a running slide is
 * heading. A repeating timer feeds updateTimerUpdatingSlider from the local player, or from the
 * receiver while casting, and a drag holds that feed back until it ends.
 */
#include "playback/MYRPlayerControlsViewController.h"

#include "playback/MYRAirPlayRoutes.h"
#include "playback/MYRCastButton.h"
#include "playback/MYRPlayerBusyView.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerCasting.h"
#include "playback/MYRPlayerControlsLook.h"
#include "playback/MYRPlayerSlider.h"
#include "platform/DeviceProfile.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "service/MYRRepeatingTimer.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "toolkit/views/WJAnimationTiming.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>

#include <cmath>

namespace {

constexpr const char *kAppGoesForegroundNotification = "NOTIFICATION_APP_GOES_FOREGROUND";
constexpr const char *kAirPlayAvailabilityChangedNotification = "AirPlayAvailabilityChanged";
constexpr int kPlaylistButtonWidth = 157;

// Function-local statics hold the factory and the hook set through the static setters. Both start
// empty, so every use checks them before calling.
std::function<QWidget *(QWidget *)> &playlistViewFactory()
{
    static std::function<QWidget *(QWidget *)> factory;
    return factory;
}

std::function<void(const QString &)> &trackAnalyticsHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// A plain widget filled with a solid colour through its palette; the object name is what the
// controls' style sheet selectors match.
QWidget *colourBox(QWidget *parent, const QColor &color, const char *name)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, color);
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    return box;
}

QLabel *textLabel(QWidget *parent, const char *name, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// 0.788 × 255 is about 201, the same cyan rgb(0, 201, 201) that the top band and the style sheet
// use.
QColor defaultCategoryColor()
{
    return QColor::fromRgbF(0, 0.788f, 0.788f);
}

// Taps on the controls' view outside the bars show or hide them; resizes lay them out.
class ControlsViewEvents : public QObject
{
public:
    ControlsViewEvents(std::function<void()> tapped, std::function<void()> resized, QObject *parent)
        : QObject(parent), m_tapped(std::move(tapped)), m_resized(std::move(resized))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_tapped();
        else if (event->type() == QEvent::Resize)
            m_resized();
        // Returning false means filtering never swallows an event: the view still handles each
        // release and resize itself.
        return false;
    }

private:
    std::function<void()> m_tapped;
    std::function<void()> m_resized;
};

} // namespace

MYRPlayerControlsViewController *MYRPlayerControlsViewController::sharedInstance()
{
    static QMutex mutex;
    // The lock makes sure only one instance is created, even when two threads ask for it at the
    // same time. The pointer is never reset, so later calls get the same object.
    QMutexLocker locker(&mutex);
    static MYRPlayerControlsViewController *controls = nullptr;
    if (!controls)
        controls = new MYRPlayerControlsViewController; // lives for the process
    return controls;
}

void MYRPlayerControlsViewController::setTrackAnalytics(std::function<void(const QString &)> track)
{
    trackAnalyticsHook() = std::move(track);
}

void MYRPlayerControlsViewController::setPlaylistViewFactory(std::function<QWidget *(QWidget *)> factory)
{
    playlistViewFactory() = std::move(factory);
}

MYRPlayerControlsViewController::MYRPlayerControlsViewController()
{
    // The view is built before the observers are added and before m_casting exists. This is why
    // buildView has to check m_casting before it uses it.
    buildView();
    auto &center = orvio::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kAirPlayAvailabilityChangedNotification), nullptr,
                       [this](const orvio::Notification &) {
                           airPlayAvailabilityChanged(MYRAirPlayRoutes::current().isAvailable());
                       });
    center.addObserver(this, QString::fromLatin1(kAppGoesForegroundNotification), nullptr,
                       [this](const orvio::Notification &) { appBecomesActive(); });
    // The busy overlay follows the state of the media in the shared player:
    // shown while it opens, loads, seeks or waits for data, hidden the
    // moment the picture moves (and when it ends, fails or is closed).
    center.addObserver(this, QString::fromLatin1(MYRMoviePlayer::kPlaybackPhaseDidChangeNotification), nullptr,
                       [this](const orvio::Notification &notification) {
                           // Phase changes from other players are ignored; only the shared
                           // player's state moves the busy overlay.
                           if (notification.sender == MYRMoviePlayerController::sharedPlayer())
                               updateBusyState();
                       });
    MYRAirPlayRoutes::current().setChangeHandler([this](bool available) { airPlayAvailabilityChanged(available); });
    // Discovery of receivers starts with the controls and never stops.
    m_casting = new MYRPlayerCasting(this);
}

MYRPlayerControlsViewController::~MYRPlayerControlsViewController()
{
    // This flag is set before the view is deleted below. The view's destroyed handler checks it,
    // so it does not build a replacement view while the controller is being torn down.
    m_destroying = true;
    m_controlsTimer.cancel();
    m_timer.reset();
    delete m_view.data();
}

void MYRPlayerControlsViewController::buildView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("playerControlsView"));
    m_view->setStyleSheet(MYRPlayerControlsLook::styleSheet()); // whatever view holds the controls
    // A host that goes away takes the view with it: the controls make a new one.
    connect(m_view, &QObject::destroyed, this, [this] {
        if (m_destroying)
            return;
        if (m_barsAnimation)
            m_barsAnimation->stop();
        m_timer.reset();
        m_controlsTimer.cancel();
        m_isShowingControls = false;
        buildView();
    });
    m_view->installEventFilter(new ControlsViewEvents([this] { showHideControlsTapped(); },
                                                      [this] { layoutBars(); }, this));

    // Top bar: the coloured band, the title and the close button.
    m_topBarView = colourBox(m_view, QColor(0, 0, 0, MYRPlayerControlsLook::kBarAlpha), "topBarView");
    m_topBarColorView = colourBox(m_topBarView, QColor(0, 201, 201), "topBarColorView");
    m_titleLabel = new MYRPlayerTitleLabel(m_topBarView);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSize(20);
    m_titleLabel->setFont(titleFont);
    m_closeButton = new QPushButton(m_topBarView);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_closeButton->setFlat(true);
    // The button takes 48 points as a touch target, while its icon stays the 24-point mark set
    // just below.
    m_closeButton->setFixedSize(MYRPlayerControlsLook::kCloseTargetSize, MYRPlayerControlsLook::kCloseTargetSize);
    m_closeButton->setIcon(MYRPlayerControlsLook::closeMarkIcon());
    m_closeButton->setIconSize(QSize(MYRPlayerControlsLook::kCloseMarkSize, MYRPlayerControlsLook::kCloseMarkSize));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeTapped(); });
    auto *top = new QHBoxLayout(m_topBarView);
    top->setContentsMargins(24, 6, 16, 0);
    top->addWidget(m_titleLabel, 1);
    top->addWidget(m_closeButton);

    // Bottom bar: one row of controls, the strip's place under it.
    m_bottomBarView = colourBox(m_view, QColor(0, 0, 0, MYRPlayerControlsLook::kBarAlpha), "bottomBarView");
    auto *row = new QWidget(m_bottomBarView);
    row->setObjectName(QStringLiteral("bottomBarRow"));
    row->setGeometry(0, 0, 0, kBottomBarHeight);
    m_actionButton = new QPushButton(row);
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    m_actionButton->setFlat(true);
    m_actionButton->setIconSize(QSize(40, 40));
    connect(m_actionButton, &QPushButton::clicked, this, [this] { actionTapped(); });
    m_timerLabel = textLabel(row, "timerLabel", Qt::white);
    m_slider = new MYRPlayerSlider(row);
    connect(m_slider, &QSlider::sliderPressed, this, [this] { sliderStartDragging(); });
    connect(m_slider, &QSlider::sliderMoved, this, [this] { sliderValueChanged(); });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { sliderEndDragging(); });
    m_durationLabel = textLabel(row, "durationLabel", Qt::white);
    m_airPlayAreaView = new QWidget(row);
    m_airPlayAreaView->setObjectName(QStringLiteral("airPlayAreaView"));
    m_chromecastAreaView = new QWidget(row);
    m_chromecastAreaView->setObjectName(QStringLiteral("chromecastAreaView"));
    m_chromecastBackgroundImageView = colourBox(m_chromecastAreaView, QColor(0, 201, 201, 90),
                                                "chromecastBackgroundImageView");
    m_chromecastBackgroundImageView->hide();
    m_chromecastButton = new QPushButton(m_chromecastAreaView);
    m_chromecastButton->setObjectName(QStringLiteral("chromecastButton"));
    m_chromecastButton->setCheckable(true); // checked while casting
    m_chromecastButton->setFlat(true);
    MYRCastButton::dress(m_chromecastButton);
    connect(m_chromecastButton, &QPushButton::clicked, this, [this] {
        // Qt flips a checkable button's check before emitting clicked. This puts the check back to
        // whether casting is on, before the tap is handled.
        m_chromecastButton->setChecked(isCasting());
        chromecastTapped();
    });
    m_chromecastActivityIndicatorView = textLabel(m_chromecastAreaView, "chromecastActivityIndicatorView", Qt::white);
    static_cast<QLabel *>(m_chromecastActivityIndicatorView)->setText(QStringLiteral("…"));
    m_chromecastActivityIndicatorView->hide();
    auto *castArea = new QHBoxLayout(m_chromecastAreaView);
    castArea->setContentsMargins(0, 0, 0, 0);
    castArea->addWidget(m_chromecastButton);
    castArea->addWidget(m_chromecastActivityIndicatorView);
    m_lastDivider = colourBox(row, QColor(255, 255, 255, 60), "lastDivider");
    m_lastDivider->setFixedSize(3, kBottomBarHeight);
    m_playlistButton = new QPushButton(QStringLiteral("MY PLAYLIST"), row);
    m_playlistButton->setObjectName(QStringLiteral("playlistButton"));
    m_playlistButton->setCheckable(true);
    m_playlistButton->setFlat(true);
    m_playlistButton->setFixedSize(kPlaylistButtonWidth, 67);
    QPalette light = m_playlistButton->palette();
    light.setColor(QPalette::ButtonText, Qt::white);
    m_playlistButton->setPalette(light);
    m_closeButton->setPalette(light);
    connect(m_playlistButton, &QPushButton::clicked, this, [this](bool checked) {
        // Qt has already flipped the check on this click. Undoing it lets playlistTapped flip it
        // exactly once, as it would for any other caller.
        m_playlistButton->setChecked(!checked); // playlistTapped() does the toggling
        playlistTapped();
    });
    auto *bar = new QHBoxLayout(row);
    bar->setContentsMargins(12, 0, 0, 0);
    bar->setSpacing(12);
    bar->addWidget(m_actionButton);
    bar->addWidget(m_timerLabel);
    bar->addWidget(m_slider, 1);
    bar->addWidget(m_durationLabel);
    bar->addSpacing(25);
    bar->addWidget(m_airPlayAreaView);
    bar->addWidget(m_chromecastAreaView);
    bar->addWidget(m_lastDivider);
    bar->addWidget(m_playlistButton);

    // The route area and the Chromecast area start hidden (no width).
    m_airPlayAreaView->setFixedWidth(0);
    m_airPlayAreaView->hide();
    m_chromecastAreaView->setFixedWidth(0);
    m_chromecastAreaView->hide();
    m_lastDivider->hide();
    m_playlistButton->hide();

    // Under the bars, taking no input: the close button and the taps that
    // show or hide the bars work while the media loads, seeks or waits.
    m_loadingView = new MYRPlayerBusyView(m_view);
    m_loadingView->hide();
    m_loadingView->stackUnder(m_topBarView);

    // A starting size, so that the first layoutBars below has a width and height to lay out in
    // before a host sizes the view.
    m_view->resize(1024, 768);
    // The bars start out of sight; the first showControls() slides them in.
    layoutBars();
    m_isAirPlayAvailable = MYRAirPlayRoutes::current().isAvailable();
    if (m_isAirPlayAvailable)
        airPlayAvailabilityChanged(true);
    showPlayState();
    // This is null on the constructor's first build. On a rebuild, the casting object applies its
    // area state again to the new Chromecast widgets.
    if (m_casting)
        m_casting->applyAreaState();
}

// Where the bars lie, shown or hidden, in the view's current size.
std::pair<QRect, QRect> MYRPlayerControlsViewController::barFrames(bool shown) const
{
    const int width = m_view->width();
    const int height = m_view->height();
    const int visible = m_playlistButton->isChecked() ? kBottomBarHeight + kStripHeight : kBottomBarHeight;
    return {QRect(0, shown ? 0 : -kTopBarHeight, width, kTopBarHeight),
            QRect(0, shown ? height - visible : height, width, kBottomBarHeight + kStripHeight)};
}

// Places the bars where the current state puts them (no animation). While
// they slide, the slide goes on to where they belong in the new size.
void MYRPlayerControlsViewController::layoutBars()
{
    const int width = m_view->width();
    const int height = m_view->height();
    // A running slide is not jumped to its end. Its end frames are recomputed for the new size and
    // the same target, so it keeps moving toward the right place.
    if (m_barsAnimation && m_barsAnimation->state() == QAbstractAnimation::Running) {
        const auto [top, bottom] = barFrames(m_barsSlideShown);
        static_cast<QPropertyAnimation *>(m_barsAnimation->animationAt(0))->setEndValue(top);
        static_cast<QPropertyAnimation *>(m_barsAnimation->animationAt(1))->setEndValue(bottom);
    } else {
        const auto [top, bottom] = barFrames(m_isShowingControls);
        m_topBarView->setGeometry(top);
        m_bottomBarView->setGeometry(bottom);
    }
    m_topBarColorView->setGeometry(0, 0, width, 6);
    if (QWidget *row = m_bottomBarView->findChild<QWidget *>(QStringLiteral("bottomBarRow")))
        row->setGeometry(0, 0, width, kBottomBarHeight);
    if (m_playlistView)
        m_playlistView->setGeometry(0, 90, width, kStripHeight - 20);
    m_loadingView->setGeometry(0, 0, width, height);
    m_chromecastBackgroundImageView->setGeometry(m_chromecastAreaView->rect());
    // Lowered so the casting background stays behind the Chromecast button and the activity
    // indicator.
    m_chromecastBackgroundImageView->lower();
}

void MYRPlayerControlsViewController::animateBars(bool shown, double seconds, std::function<void()> then)
{
    // The newest slide decides where the bars go: one that still runs stops
    // where it is and the new one goes on from there. Whichever slide ends
    // sets the state: shown with the auto-hide armed, or hidden without it.
    if (m_barsAnimation)
        m_barsAnimation->stop();
    const auto [topTarget, bottomTarget] = barFrames(shown);
    // The end step is the only place where m_isShowingControls changes, so the state matches where
    // the bars have actually come to rest.
    auto end = [this, shown, then = std::move(then)] {
        m_isShowingControls = shown;
        if (shown)
            startControlsTimer();
        else
            m_controlsTimer.cancel();
        if (then)
            then();
    };
    const int ms = WJAnimationTiming::milliseconds(seconds);
    // A zero duration places the bars at once and runs the end step before returning, so the
    // caller sees the new state immediately.
    if (ms == 0) {
        m_topBarView->setGeometry(topTarget);
        m_bottomBarView->setGeometry(bottomTarget);
        end();
        return;
    }
    auto *group = new QParallelAnimationGroup(this);
    for (auto [bar, target] : {std::pair{m_topBarView, topTarget}, std::pair{m_bottomBarView, bottomTarget}}) {
        auto *move = new QPropertyAnimation(bar, "geometry", group);
        move->setDuration(ms);
        move->setEasingCurve(QEasingCurve::OutCubic);
        move->setEndValue(target);
        group->addAnimation(move);
    }
    // finished is emitted only when the group runs to its end. A stop() from a newer slide skips
    // it, so a stopped slide never sets the state or calls its callback.
    connect(group, &QAbstractAnimation::finished, this, std::move(end));
    m_barsAnimation = group;
    // Kept alongside the group so barsGoingShown and layoutBars know this slide's target while it
    // runs.
    m_barsSlideShown = shown;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

bool MYRPlayerControlsViewController::barsGoingShown() const
{
    const bool sliding = m_barsAnimation && m_barsAnimation->state() == QAbstractAnimation::Running;
    return sliding ? m_barsSlideShown : m_isShowingControls;
}

void MYRPlayerControlsViewController::setNode(const std::shared_ptr<MYRNode> &node)
{
    m_node = node;
    setValues();
}

void MYRPlayerControlsViewController::setValues()
{
    if (!m_categoryColor.isValid())
        m_categoryColor = defaultCategoryColor();
    m_titleLabel->setTitle(m_node ? m_node->title() : QString());
    m_timerLabel->setText(QStringLiteral("00:00:00"));
    showPlayState();
    m_slider->setFraction(0, false);
    // Records where the thumb was last set programmatically. A thumb still at this value is taken
    // as following playback, while one moved away from it was set by the viewer.
    m_progressValue = m_slider->value();
    QString duration;
    // Preview mode shows the preview's length and feature mode shows the feature's. If the
    // matching part is missing, the duration stays empty.
    if (m_node && m_isPreview && m_node->preview())
        duration = m_node->preview()->humanReadableDuration();
    else if (m_node && !m_isPreview && m_node->feature())
        duration = m_node->feature()->humanReadableDuration();
    // Without a title (the splash's reel) the length is the player's, once it knows it.
    m_durationFromPlayer = duration.isEmpty();
    m_durationLabel->setText(QStringLiteral("/ ") + (duration.isEmpty() ? elapsedText(0) : duration));

    // The in-player playlist: large screens and a signed-in viewer only.
    const QSizeF screen = orvio::DeviceProfile::current().screenSize();
    // Both sides of the screen must be over 320 and the viewer must be signed in. Otherwise the
    // playlist button and its divider stay hidden.
    const bool strip = screen.width() > 320 && screen.height() > 320 && MYRUserAccessor::sharedInstance()->loggedIn();
    m_playlistButton->setVisible(strip);
    m_lastDivider->setVisible(strip);
    // The strip is made the first time it is needed, placed in the bottom bar, and kept for later
    // titles. The factory may return null, and then no strip is shown.
    if (strip && !m_playlistView && playlistViewFactory()) {
        m_playlistView = playlistViewFactory()(m_bottomBarView);
        if (m_playlistView)
            m_playlistView->setObjectName(QStringLiteral("playlistView"));
    }
    if (m_playlistView)
        m_playlistView->setVisible(strip);
    layoutBars();
    showControls();
}

void MYRPlayerControlsViewController::showControls()
{
    // barsGoingShown counts a slide that is already heading in, so repeated calls do not restart
    // it.
    if (barsGoingShown())
        return;
    // Raised above the view's other children, the busy overlay among them, so the sliding bars
    // stay on top and take the taps.
    m_bottomBarView->raise();
    m_topBarView->raise();
    animateBars(true, 0.3, {});
}

void MYRPlayerControlsViewController::hideControls()
{
    if (!barsGoingShown())
        return;
    animateBars(false, 0.3, {});
}

// A tap turns the bars the other way, also while they slide.
void MYRPlayerControlsViewController::showHideControlsTapped()
{
    if (barsGoingShown())
        hideControls();
    else
        showControls();
}

void MYRPlayerControlsViewController::startControlsTimer()
{
    m_controlsTimer.cancel();
    // Cancelling the previous timer first means only the newest auto-hide is pending. Each
    // interaction restarts the full kAutoHideSeconds countdown.
    m_controlsTimer = orvio::MainQueue::after(kAutoHideSeconds, [this] { hideControls(); });
}

void MYRPlayerControlsViewController::setButtonsEnabled(bool enabled)
{
    m_actionButton->setEnabled(enabled);
    m_slider->setEnabled(enabled);
    m_playlistButton->setEnabled(enabled);
    m_chromecastButton->setEnabled(enabled);
}

void MYRPlayerControlsViewController::disableButtons()
{
    setButtonsEnabled(false);
}

void MYRPlayerControlsViewController::enableButtons()
{
    setButtonsEnabled(true);
}

void MYRPlayerControlsViewController::showPlayState()
{
    m_actionTag = kPlayingTag;
    m_actionButton->setIcon(QIcon(QStringLiteral(":/images/video_player_pause_icon.png")));
    m_actionButton->setAccessibleName(QStringLiteral("pause"));
}

void MYRPlayerControlsViewController::showPauseState()
{
    m_actionTag = kPausedTag;
    m_actionButton->setIcon(QIcon(QStringLiteral(":/images/video_player_play_icon.png")));
    m_actionButton->setAccessibleName(QStringLiteral("play"));
}

void MYRPlayerControlsViewController::actionTapped()
{
    startControlsTimer();
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    // m_actionTag records what the button shows. While it shows the pause icon (playing), a tap
    // pauses; otherwise a tap plays. The icon changes before the player or receiver is told.
    if (m_actionTag == kPlayingTag) {
        showPauseState();
        m_userPaused = true;
        stopTimer();
        if (isCasting())
            m_casting->pause();
        else
            player->pause();
    } else {
        showPlayState();
        startTimer();
        if (isCasting())
            m_casting->play();
        else
            player->play();
    }
}

void MYRPlayerControlsViewController::closePlaylistStrip()
{
    if (!m_playlistButton->isChecked())
        return;
    m_playlistButton->setChecked(false);
    // With no slide running, the bars move at once to the closed strip's frame. A running slide
    // keeps the targets it already has.
    if (!m_barsAnimation || m_barsAnimation->state() != QAbstractAnimation::Running)
        layoutBars();
}

void MYRPlayerControlsViewController::playlistTapped()
{
    m_playlistButton->setChecked(!m_playlistButton->isChecked());
    const bool open = m_playlistButton->isChecked();
    // The bars keep their shown or hidden target; only the bottom bar's frame changes, because
    // barFrames reads the new check. The callback runs after the end step has armed the auto-hide,
    // so an open strip cancels it and a closed one arms it again.
    animateBars(barsGoingShown(), 0.5, [this, open] {
        if (open) {
            m_controlsTimer.cancel();
            if (trackAnalyticsHook())
                trackAnalyticsHook()(QStringLiteral("Playlist (inside video player)"));
        } else {
            startControlsTimer();
        }
    });
}

void MYRPlayerControlsViewController::closeTapped()
{
    m_userClosed = true;
    // The casting close comes first, so the receiver's position reaches the movie player before it
    // is stopped.
    m_casting->closeTapped();
    MYRMoviePlayerController::sharedPlayer()->stop();
    orvio::UserDefaults::standard().remove(QString::fromLatin1(MYRPlayerCasting::kLastDeviceIdKey));
}

void MYRPlayerControlsViewController::startTimer()
{
    // Assigning a new timer drops any earlier one, so repeated calls never leave two progress
    // timers ticking.
    m_timer = std::make_unique<MYRRepeatingTimer>(kProgressSeconds, [this] { updateTimer(); });
}

void MYRPlayerControlsViewController::stopTimer()
{
    // While casting and showing "playing" the receiver is still polled.
    if (isCasting() && m_actionTag == kPlayingTag)
        return;
    m_timer.reset();
}

bool MYRPlayerControlsViewController::isTimerRunning() const
{
    return m_timer && m_timer->isValid();
}

void MYRPlayerControlsViewController::stopTimerAndReset()
{
    // If casting is on and the button shows "playing", the timer keeps running, but the thumb and
    // time still go back to zero.
    stopTimer();
    m_slider->setFraction(0, true);
    m_timerLabel->setText(QStringLiteral("00:00:00"));
}

void MYRPlayerControlsViewController::updateTimerUpdatingSlider(bool updateSlider)
{
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    double position = 0;
    if (updateSlider) {
        double length = 0;
        if (isCasting()) {
            // While casting, the receiver's position and its media's duration come from the
            // casting object. That call may also end casting when the title reaches its end.
            m_casting->progress(&position, &length);
            // While the viewer drags, the thumb and the time are the viewer's:
            // the receiver's progress never pulls them away.
            if (m_isScrubbing)
                return;
        } else {
            position = player->currentPlaybackTime();
            length = player->duration();
        }
        // For example, at 30 s of 120 s the fraction is 0.25. A zero or unknown length gives 0, so
        // the division never happens.
        const float fraction = length > 0 ? static_cast<float>(position / length) : 0.0f;
        // The thumb follows when it is where playback is: where the last tick
        // put it (a short media moves it more than two points a tick), or
        // within two points of track; a thumb just dragged or set elsewhere
        // stays there until playback gets to it.
        const float near = 2.0f / std::max(1, m_slider->width());
        if (m_allowScrubberJump || m_slider->value() == m_progressValue
            || std::abs(m_slider->fraction() - fraction) <= near) {
            m_slider->setFraction(fraction, true);
            m_progressValue = m_slider->value();
            m_allowScrubberJump = false;
        }
        // The duration label is updated from the player only when the title gave no length, as
        // with the splash's reel.
        if (m_durationFromPlayer && length > 0)
            m_durationLabel->setText(QStringLiteral("/ ") + elapsedText(length));
    } else {
        // While dragging, the time shows the movie player's duration times the thumb's fraction.
        // For example, 0.5 of 3600 s reads 00:30:00.
        position = player->duration() * m_slider->fraction();
    }
    m_timerLabel->setText(elapsedText(position));
}

QString MYRPlayerControlsViewController::elapsedText(double seconds)
{
    // Whole seconds first, so 59.7 s reads 00:01:00 and never 00:00:60.
    const long long total = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg(total % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

void MYRPlayerControlsViewController::sliderStartDragging()
{
    m_isScrubbing = true;
    m_controlsTimer.cancel();
    if (m_actionTag == kPlayingTag) {
        m_wasPlaying = true;
        // Locally, the player is paused through actionTapped so the picture holds still during the
        // drag. While casting, the receiver keeps playing and only m_isScrubbing holds back the
        // progress feed.
        if (!isCasting())
            actionTapped();
    } else {
        m_wasPlaying = false;
    }
}

void MYRPlayerControlsViewController::sliderValueChanged()
{
    updateTimerUpdatingSlider(false);
}

void MYRPlayerControlsViewController::sliderEndDragging()
{
    if (isCasting()) {
        m_casting->seekToFraction(m_slider->fraction());
    } else {
        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        // The overlay is shown at once for the seek; updateBusyState hides it when the player's
        // phase says the picture moves again.
        m_loadingView->show();
        player->setCurrentPlaybackTime(player->duration() * m_slider->fraction());
        player->pause();
    }
    if (m_wasPlaying) {
        // The drag's start had switched the button to paused. This second actionTapped switches it
        // back and resumes the player after the seek.
        if (!isCasting())
            actionTapped();
        m_wasPlaying = false;
    }
    orvio::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kUserScrubbedNotification));
    // Cleared only after the seek has been sent, so the progress feed stays held until then and
    // does not pull the thumb back mid-drag.
    m_isScrubbing = false;
    startControlsTimer();
}

void MYRPlayerControlsViewController::updateBusyState()
{
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    // A missing shared player counts as not busy, which hides the overlay.
    const bool busy = player && player->state().isBusy();
    if (busy && !m_loadingView->isVisible()) {
        m_loadingView->show();
        // Placed under the top bar again, so the bars and the close button stay above the overlay.
        m_loadingView->stackUnder(m_topBarView);
    } else if (!busy && m_loadingView->isVisible()) {
        m_loadingView->hide();
    }
}

void MYRPlayerControlsViewController::airPlayAvailabilityChanged(bool available)
{
    if (available == m_isAirPlayAvailable)
        return;
    m_isAirPlayAvailable = available;
    // The area is shown exactly while a route is available.
    m_airPlayAreaView->setFixedWidth(available ? 70 : 0);
    m_airPlayAreaView->setVisible(available);
}

void MYRPlayerControlsViewController::appBecomesActive()
{
    // Coming back to the foreground restarts the progress timer, but only if the button shows
    // "playing".
    if (m_actionTag == kPlayingTag)
        startTimer();
}

QString MYRPlayerControlsViewController::chromecastSessionId() const
{
    // These casting getters check m_casting because it is null during the constructor's first
    // buildView.
    return m_casting ? m_casting->chromecastSessionId() : QString();
}

CastMediaChannel *MYRPlayerControlsViewController::mediaControlChannel() const
{
    return m_casting ? m_casting->mediaControlChannel() : nullptr;
}

void MYRPlayerControlsViewController::setStartChromecastVideoAtTime(double seconds)
{
    m_casting->setStartChromecastVideoAtTime(seconds);
}

void MYRPlayerControlsViewController::playANewVideo()
{
    m_casting->playANewVideo();
}

void MYRPlayerControlsViewController::chromecastTapped()
{
    m_casting->chromecastTapped();
}

void MYRPlayerControlsViewController::endChromecast()
{
    m_casting->endChromecast();
}
