// The watch area of the title details screen: the cover frame with its watch
// button and labels, the resume bar, and the hand-over to playback.
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/details/MYRDetailsAnimation.h"
#include "screens/details/MYRDetailsColors.h"
#include "screens/details/MYRDetailsNavigator.h"
#include "screens/details/MYRDetailsPlayback.h"
#include "screens/details/MYRDetailsView.h"
#include "screens/details/MYRNodeDetailView.h"
#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/MYRButton.h"
#include "service/model/MYRNode.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// The cover's own proportions (385 x 539). The tablet's frame has them (at
// its full height) and shows a narrower cover centred; the phone's frame is
// the form's 160 points wide at the watch area's 141 or 151 points of
// height, wider than the cover, which fills it (see layOutWatchArea()).
constexpr double kCoverAspect = 385.0 / 539.0;

// Gives the feature's duration as a double, or 0 when there is no title or the title has no
// feature; callers treat 0 as "nothing to resume".
double durationOf(const std::shared_ptr<MYRNode> &title)
{
    const auto feature = title ? title->feature() : nullptr;
    return feature ? feature->duration().toDouble() : 0.0;
}

} // namespace

// Scales the duration by the watched fraction and rounds to thousandths. For example, duration 10
// and progress 0.33333 give round(3333.33) / 1000 = 3.333, so both resume checks compare the same
// rounded value against kResumeMargin.
double MYRDetailsView::watchedPosition(double duration, float progress)
{
    return std::round(duration * double(progress) * 1000.0) / 1000.0;
}

// One play picture serves both the static image view and the watch button's icon. The icon takes
// the image view's size, so the two look the same when one replaces the other during a request.
// The closing layout places everything before any resize reaches eventFilter().
void MYRDetailsView::setUpWatchArea()
{
    const QPixmap play = QPixmap::fromImage(MYRBundleImages::named(QStringLiteral("video_detail_play.png")));
    if (m_emptyPlayImageView)
        m_emptyPlayImageView->setPixmap(play);
    // The labels sit on the cover: white on a dark band of their own.
    for (QLabel *label : {m_watchLabel, m_watchDurationLabel}) {
        if (!label)
            continue;
        // Without auto-fill a child label does not paint its palette background, so the
        // translucent band (alpha 150 of 255) would not show.
        label->setAutoFillBackground(true);
        MYRViewColors::setBackgroundColor(label, QColor(0, 0, 0, 150));
        MYRViewColors::setTextColor(label, Qt::white);
    }
    if (m_watchButton) {
        // The play sign over the cover is the watch button's own picture, so
        // it comes and goes with the button.
        m_watchButton->setFlat(true);
        m_watchButton->setIcon(QIcon(play));
        if (m_emptyPlayImageView)
            m_watchButton->setIconSize(m_emptyPlayImageView->size());
        m_watchButton->setCursor(Qt::PointingHandCursor);
    }
    layOutWatchArea();
}

bool MYRDetailsView::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the cover frame trigger a layout; every event is still passed on to the base
    // filter, so nothing is swallowed here.
    if (watched == m_thumbnailBehindView && event->type() == QEvent::Resize)
        layOutWatchArea();
    return QWidget::eventFilter(watched, event);
}

// Places the cover and overlays inside the frame. On a tablet the cover keeps its proportions at
// the frame's height and is centred across: a 600 x 539 frame gives a cover width of min(600, 385)
// = 385 at x = 107. On a phone the cover fills the width and is at least as tall as the frame:
// width 160 gives 160 / kCoverAspect = 224, so with height 141 the cover sits at y = -83 / 2 =
// -41, cut evenly top and bottom.
void MYRDetailsView::layOutWatchArea()
{
    if (!m_thumbnailBehindView)
        return;
    const int width = m_thumbnailBehindView->width();
    const int height = m_thumbnailBehindView->height();
    if (m_thumbnailImageView) {
        if (orvio::DeviceProfile::current().isTablet()) {
            const int coverWidth = std::min(width, int(height * kCoverAspect + 0.5));
            m_thumbnailImageView->setGeometry((width - coverWidth) / 2, 0, coverWidth, height);
        } else {
            // The cover fills the frame's width, its top and bottom cut by
            // the frame: shown centred at the frame's height, it left pale
            // bars on both sides, under the watch band that spans the frame.
            const int coverHeight = std::max(height, int(width / kCoverAspect + 0.5));
            m_thumbnailImageView->setGeometry(0, (height - coverHeight) / 2, width, coverHeight);
        }
    }
    // The button spans the whole frame, so a click anywhere on the cover starts playback.
    if (m_watchButton)
        m_watchButton->setGeometry(0, 0, width, height);
    // The bottom of the frame stacks upward: duration label, then watch label, then the resume
    // track. With no duration label the band is 0 and the watch label sits on the bottom edge.
    // With no watch label the track is placed at the frame's bottom edge.
    const int band = m_watchDurationLabel ? m_watchDurationLabel->height() : 0;
    if (m_watchDurationLabel)
        WJView::setY(m_watchDurationLabel, height - band);
    if (m_watchLabel)
        WJView::setY(m_watchLabel, height - band - m_watchLabel->height());
    const int barY = m_watchLabel ? m_watchLabel->y() - (m_progressBackgroundImageView ? m_progressBackgroundImageView->height() : 0)
                                  : height;
    if (m_progressBackgroundImageView)
        WJView::setY(m_progressBackgroundImageView, barY);
    // The fill sits one pixel inside the track, matching the y + 1 and height - 2 insets used when
    // the bar is sized.
    if (m_progressView)
        WJView::setY(m_progressView, barY + 1);
    const auto centre = [width, height](QWidget *view) {
        if (view)
            view->move((width - view->width()) / 2, (height - view->height()) / 2);
    };
    centre(m_emptyPlayImageView);
    centre(m_watchActivityIndicatorView);
    // The raise order leaves the play image above the cover and the button above everything, so
    // the button keeps receiving clicks over the labels and bar.
    if (m_emptyPlayImageView)
        m_emptyPlayImageView->raise();
    if (m_watchButton)
        m_watchButton->raise();
}

// Switches the watch area to offer the preview. The flag set here is what watchTapped() passes on
// to playback. The labels and progress views are used without checks, so they must exist. The
// resume bar is hidden because a preview has nothing to resume.
void MYRDetailsView::thumbnailPreviewMode(bool withSignInButton)
{
    m_watchAreaOffersPreview = true;
    m_watchLabel->setText(QStringLiteral("WATCH PREVIEW"));
    m_watchDurationLabel->setText(m_node && m_node->preview() ? m_node->preview()->humanReadableDuration() : QString());
    m_progressBackgroundImageView->hide();
    m_progressView->hide();
    for (QWidget *view : {static_cast<QWidget *>(m_watchButton), static_cast<QWidget *>(m_watchLabel),
                          static_cast<QWidget *>(m_watchDurationLabel)})
        WJView::fadeIn(view);
    const QRect frame = coverFrameWithHeight(watchAreaHeightWithActions());
    QList<MYRDetailsAnimation::Change> changes{MYRDetailsAnimation::moveTo(m_thumbnailBehindView, frame)};
    if (withSignInButton) {
        // QRect::bottom() is top + height - 1, so bottom() + 1 is the frame's lower edge. A frame
        // at y 0 with height 300 puts the sign-in button at y 320, 20 below it.
        changes.append(MYRDetailsAnimation::moveTo(
            m_leftButton, QRect(QPoint(m_leftButton->x(), frame.bottom() + 1 + 20), m_leftButton->size()), 1.0));
    }
    MYRDetailsAnimation::animate(changes, kLayoutAnimationSeconds);
}

void MYRDetailsView::updateWatchDurationLabel()
{
    // The episode panel wins over the series panel. The title follows the same choice: the episode
    // panel's node, otherwise m_node.
    MYRNodeDetailView *panel = m_episodeDetailView ? m_episodeDetailView.data() : m_nodeDetailView.data();
    const std::shared_ptr<MYRNode> title = m_episodeDetailView && panel ? panel->node() : m_node;
    const auto feature = title ? title->feature() : nullptr;
    // No feature, or an empty duration string, hides the whole duration and resume display.
    if (!feature || feature->duration().isEmpty()) {
        m_watchDurationLabel->hide();
        m_progressBackgroundImageView->hide();
        m_progressView->hide();
        return;
    }
    m_watchDurationLabel->show();
    const double duration = durationOf(title);
    float progress = panel ? panel->progress() : 0.0f;
    // The panel's fraction is copied to the title first; the window test below can still reset
    // both to 0.
    title->setProgress(progress);
    const double position = watchedPosition(duration, progress);
    // Near either end (and for no positive length, or an unreadable watched
    // time) there is nothing to resume.
    if (!(duration > 0) || position <= kResumeMargin || position >= duration - kResumeMargin) {
        progress = 0;
        if (panel)
            panel->setProgress(0);
        title->setProgress(0);
    }
    // With progress the label reads "watched / total"; otherwise it shows the total alone.
    if (progress > 0)
        m_watchDurationLabel->setText(
            QStringLiteral("%1 / %2").arg(feature->progressString(progress), feature->humanReadableDuration()));
    else
        m_watchDurationLabel->setText(feature->humanReadableDuration());
    // Observers receive a raw pointer to the title. It is kept alive here only while this call
    // lasts.
    orvio::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(MYRScreenNotifications::kVideoProgressUpdated), static_cast<const MYRNode *>(title.get()));
}

// Chooses RESUME or WATCH for the label and animates the resume bar. It repeats the window test of
// updateWatchDurationLabel(), using strict bounds and also requiring progress > 0. The type word
// comes from m_node, even when the panel shows an episode.
void MYRDetailsView::applyResumeCheck(MYRNodeDetailView *panel)
{
    const std::shared_ptr<MYRNode> panelTitle = panel ? panel->node() : nullptr;
    const double duration = durationOf(panelTitle);
    const float progress = panel ? panel->progress() : 0.0f;
    const double position = watchedPosition(duration, progress);
    const bool resume = progress > 0 && position > kResumeMargin && position < duration - kResumeMargin;
    const QString kind = m_node ? m_node->typeString() : QString();
    m_watchLabel->setText((resume ? QStringLiteral("RESUME FULL %1") : QStringLiteral("WATCH FULL %1")).arg(kind));
    if (!resume) {
        m_progressBackgroundImageView->hide();
        m_progressView->hide();
        return;
    }
    const QRect track = m_progressBackgroundImageView->geometry();
    m_progressBackgroundImageView->show();
    m_progressView->show();
    // The bar starts empty and grows to its share of the track. A 300-wide track at progress 0.25
    // animates to 75 pixels.
    m_progressView->setGeometry(track.x(), track.y() + 1, 0, track.height() - 2);
    m_progressView->raise();
    // The bar is raised first and the button last, so the button stays on top.
    m_watchButton->raise();
    const QRect filled(track.x(), track.y() + 1, int(track.width() * progress), track.height() - 2);
    MYRDetailsAnimation::animate({MYRDetailsAnimation::moveTo(m_progressView, filled)}, kResumeBarSeconds);
}

// --- Playback and the buttons around it ---

void MYRDetailsView::watchTapped()
{
    // True here only after thumbnailPreviewMode() has run for this view.
    MYRDetailsPlaybackHandler::shared().play(this, shownTitle(), m_watchAreaOffersPreview);
}

void MYRDetailsView::actionsWatchPreviewButtonTapped()
{
    MYRDetailsPlaybackHandler::shared().playPreview(this, shownTitle());
}

void MYRDetailsView::watchRequestStarted()
{
    // Clears the flag that closeTapped() sets. While the request runs, the spinner and the static
    // play image stand in for the faded button; playbackRequestEnded(false) undoes this.
    m_preventVideoStart = false;
    WJView::fadeOut(m_watchButton);
    if (m_watchActivityIndicatorView) {
        m_watchActivityIndicatorView->show();
        m_watchActivityIndicatorView->raise();
        m_watchActivityIndicatorView->startAnimating();
    }
    if (m_emptyPlayImageView)
        m_emptyPlayImageView->show();
}

void MYRDetailsView::previewRequestStarted()
{
    if (m_actionsWatchPreviewButton)
        m_actionsWatchPreviewButton->setEnabled(false);
    if (m_actionsWatchPreviewActivityIndicatorView) {
        m_actionsWatchPreviewActivityIndicatorView->show();
        m_actionsWatchPreviewActivityIndicatorView->startAnimating();
    }
}

void MYRDetailsView::playbackRequestEnded(bool preview)
{
    // A preview request only touches the preview button and its spinner, then returns before the
    // watch-area handling.
    if (preview) {
        if (m_actionsWatchPreviewActivityIndicatorView)
            m_actionsWatchPreviewActivityIndicatorView->stopAnimating();
        if (m_actionsWatchPreviewButton)
            m_actionsWatchPreviewButton->setEnabled(true);
        return;
    }
    if (m_watchActivityIndicatorView)
        m_watchActivityIndicatorView->stopAnimating();
    if (m_emptyPlayImageView)
        m_emptyPlayImageView->hide();
    WJView::fadeIn(m_watchButton);
}

// Stops both spinners and hides the static play image but leaves both buttons as they are;
// playbackEnded() brings them back.
void MYRDetailsView::hidePlaybackIndicators()
{
    for (WJActivityIndicatorView *indicator : {m_watchActivityIndicatorView, m_actionsWatchPreviewActivityIndicatorView}) {
        if (indicator)
            indicator->stopAnimating();
    }
    if (m_emptyPlayImageView)
        m_emptyPlayImageView->hide();
}

void MYRDetailsView::playbackEnded()
{
    WJView::fadeIn(m_watchButton);
    if (m_actionsWatchPreviewButton)
        m_actionsWatchPreviewButton->setEnabled(true);
}

MYRNodeDetailView *MYRDetailsView::shownPanel() const
{
    // Same choice as in updateWatchDurationLabel(); gives null when neither panel exists.
    return m_episodeDetailView ? m_episodeDetailView.data() : m_nodeDetailView.data();
}

// Sets the resume bar at once, without the animation applyResumeCheck() uses. A 200-wide track
// with fraction 0.4 gets an 80-pixel fill. A non-positive resumePosition hides the bar and forces
// the fraction to 0 for the panel. The closing updateWatchDurationLabel() then re-reads that
// fraction and may clear it again near either end.
void MYRDetailsView::updateDetailViewLabels(double resumePosition, float fraction)
{
    const QString kind = m_node ? m_node->typeString() : QString();
    if (resumePosition > 0) {
        m_watchLabel->setText(QStringLiteral("RESUME FULL %1").arg(kind));
        const QRect track = m_progressBackgroundImageView->geometry();
        m_progressBackgroundImageView->show();
        m_progressView->setGeometry(track.x(), track.y() + 1, int(track.width() * fraction), track.height() - 2);
        m_progressView->show();
        m_progressView->raise();
        m_watchButton->raise();
    } else {
        m_watchLabel->setText(QStringLiteral("WATCH FULL %1").arg(kind));
        m_progressBackgroundImageView->hide();
        m_progressView->hide();
        m_progressView->resize(0, m_progressView->height());
        fraction = 0;
    }
    if (MYRNodeDetailView *panel = shownPanel())
        panel->setProgress(fraction);
    updateWatchDurationLabel();
}

QRect MYRDetailsView::coverFrameIn(const QWidget *host) const
{
    if (!m_thumbnailBehindView || !m_thumbnailImageView)
        return QRect();
    // The part of the cover the frame shows.
    const QRect shown = m_thumbnailImageView->geometry() & m_thumbnailBehindView->rect();
    const QPoint corner = m_thumbnailBehindView->mapTo(this, shown.topLeft());
    // The point goes through global coordinates into the host's. With no host the rectangle stays
    // in this view's coordinates.
    const QPoint origin = host ? host->mapFromGlobal(mapToGlobal(corner)) : corner;
    return QRect(origin, shown.size());
}

void MYRDetailsView::closeTapped()
{
    // The playback handler hears of the close before this view stops observing notifications.
    MYRDetailsPlaybackHandler::shared().detailsClosed(this);
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
    MYRDetailsNavigator &navigator = MYRDetailsNavigator::shared();
    navigator.hideDetailsView();
    // Clearing both pending targets keeps a later login from reopening this title.
    navigator.setNodeToDisplayAfterLogin(nullptr);
    navigator.setEpisodeToDisplayAfterLogin(nullptr);
    m_preventVideoStart = true;
    orvio::UserDefaults &defaults = orvio::UserDefaults::standard();
    // The stored device entry is dropped and the defaults written out at once.
    defaults.remove(QString::fromLatin1(kLastChromecastDeviceKey));
    defaults.synchronize();
}

void MYRDetailsView::leftButtonTapped()
{
    // Without a node there is nothing to return to after login, so the tap does nothing.
    if (!m_node)
        return;
    m_node->setCategoryColor(m_categoryColor);
    MYRDetailsNavigator &navigator = MYRDetailsNavigator::shared();
    navigator.setNodeToDisplayAfterLogin(m_node);
    // Without an episode panel showing a node, the stored episode target is left as it was.
    if (m_episodeDetailView && m_episodeDetailView->node())
        navigator.setEpisodeToDisplayAfterLogin(m_episodeDetailView->node());
    navigator.hideDetailsViewAndShowLogin();
}
