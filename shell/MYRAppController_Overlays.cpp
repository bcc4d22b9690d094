// The overlays of the main frame: the settings panel, the title details in
// two alternating slots and the guide details. Each is made anew for each
// display, added to the main frame's own view (above its content view and the
// side menu) and slides up from below the visible area.
#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRNodeFeature.h"
#include "shell/MYRAppController.h"
#include "shell/MYRDetailsOverlay.h"
#include "shell/MYRGuideDetailsOverlay.h"
#include "shell/MYRInstalledHook.h"
#include "shell/MYRViewAnimation.h"
#include "toolkit/WJBlockAdditions.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"

#include <cmath>
#include <initializer_list>

namespace {

const char kSettingsViewClass[] = "MYRSettingsView";
const char kDetailsViewClass[] = "MYRDetailsView";
const char kGuideDetailsViewClass[] = "MYRGuideDetailsView";

MYRInstalledHook<QWidget *(const QString &)> &overlayFactory()
{
    static MYRInstalledHook<QWidget *(const QString &)> factory;
    return factory;
}

// The frame the overlays slide over. From system version 8 on, its width and
// height are W and H; before, the platform reported them swapped.
struct OverlayFrame
{
    QWidget *view = nullptr; // V: the main frame's view
    int width = 0;           // w(V), as the view reports it
    int height = 0;          // h(V)
    int landscapeWidth = 0;  // W
    int landscapeHeight = 0; // H
};

OverlayFrame overlayFrame(QWidget *view)
{
    OverlayFrame frame;
    frame.view = view;
    frame.width = WJView::width(view);
    frame.height = WJView::height(view);
    const bool swapped = orvio::DeviceProfile::current().systemMajorVersion() < 8;
    frame.landscapeWidth = swapped ? frame.height : frame.width;
    frame.landscapeHeight = swapped ? frame.width : frame.height;
    return frame;
}

// Below version 7 the slides are plain 0.25 s animations and nothing autoplays.
bool plainSlides()
{
    return orvio::DeviceProfile::current().systemMajorVersion() < 7;
}

int centred(int outer, int inner)
{
    return int(std::floor(outer / 2.0 - inner / 2.0));
}

void addToFrame(QWidget *overlay, QWidget *frameView)
{
    overlay->setParent(frameView);
    overlay->raise();
    overlay->show();
}

// An overlay that has left the screen leaves the view tree too.
void retire(QWidget *overlay)
{
    if (overlay)
        WJView::removeFromSuperview(overlay);
}

void stopObserving(QWidget *overlay)
{
    if (overlay)
        orvio::NotificationCenter::defaultCenter().removeObserver(overlay);
}

// A panel (settings, the log-in slot) slides below the frame; then
// "NOTIFICATION_HIDE_GRAYOUT", also when there is no panel to move.
void slideDownThenHideGrayout(QWidget *frameView, QWidget *panel)
{
    const int landscapeHeight = frameView ? overlayFrame(frameView).landscapeHeight : 0;
    const QPoint target = panel ? QPoint(panel->x(), landscapeHeight) : QPoint();
    MYRViewAnimation::animateOrigin(panel, target, MYRAppController::kOverlayHideSeconds, QEasingCurve::Linear,
                                    [](bool) {
                                        orvio::NotificationCenter::defaultCenter().postNotification(
                                            QString::fromLatin1(MYRMainViewController::kHideGrayoutNotification));
                                    });
}

MYRDetailsOverlay *detailsOf(QWidget *view)
{
    return dynamic_cast<MYRDetailsOverlay *>(view);
}

MYRGuideDetailsOverlay *guideDetailsOf(QWidget *view)
{
    return dynamic_cast<MYRGuideDetailsOverlay *>(view);
}

// The overlays up when a slide down begins.
using OverlaySet = QList<QPointer<QWidget>>;

// Whether `held` holds an overlay that was not up when the slide down began:
// one displayed during the slide, which keeps its slot and its grey-out.
bool holdsNewerOverlay(std::initializer_list<QWidget *> held, const OverlaySet &before)
{
    for (QWidget *overlay : held) {
        if (overlay && !before.contains(overlay))
            return true;
    }
    return false;
}

} // namespace

QColor MYRAppController::reopenedDetailsColor()
{
    return QColor::fromRgbF(0.0f, 201.0f / 255.0f, 201.0f / 255.0f, 1.0f);
}

void MYRAppController::setOverlayFactory(OverlayFactory factory)
{
    overlayFactory().set(std::move(factory));
}

QWidget *MYRAppController::makeOverlay(const QString &className)
{
    if (const OverlayFactory factory = overlayFactory().get())
        return factory(className);
    if (!WJFormLoader::isRegistered(className) || !WJFormLoader::formExists(WJView::formNameForClass(className))) {
        qInfo("MYRAppController: no %s in this build", qPrintable(className));
        return nullptr;
    }
    return WJView::viewFactory(className);
}

// --- Settings panel ---

void MYRAppController::displaySettings()
{
    if (!m_mainViewController)
        return;
    QWidget *panel = makeOverlay(QString::fromLatin1(kSettingsViewClass));
    if (!panel) {
        // The menu kept the grey-out for the panel; with no panel it would
        // dim the frame with nothing over it. One held by an overlay stays.
        if (!m_mainViewController->isGrayoutInactive())
            m_mainViewController->hideGrayout();
        return;
    }
    retire(m_settingsView); // a panel held before is replaced
    m_settingsView = panel;
    const OverlayFrame frame = overlayFrame(m_mainViewController->view());
    WJView::setXY(panel, QPointF(centred(frame.landscapeWidth, panel->width()), frame.width));
    addToFrame(panel, frame.view);
    const QPoint target(panel->x(), centred(frame.landscapeHeight, panel->height()));
    if (plainSlides())
        MYRViewAnimation::animateOrigin(panel, target, kOverlayHideSeconds, QEasingCurve::Linear);
    else
        MYRViewAnimation::animateOrigin(panel, target, kOverlaySlideSeconds, MYRViewAnimation::springCurve());
}

void MYRAppController::hideSettings()
{
    slideDownThenHideGrayout(m_mainViewController ? m_mainViewController->view() : nullptr, m_settingsView);
}

// --- Title details ---

void MYRAppController::slideUpOverlay(QWidget *overlay, std::function<void()> afterSlide)
{
    const OverlayFrame frame = overlayFrame(m_mainViewController->view());
    addToFrame(overlay, frame.view);
    m_mainViewController->showInactiveGrayout(); // taps on it do nothing while the overlay is up
    QPoint target(overlay->x(), centred(frame.landscapeHeight, overlay->height()));
    double seconds = kOverlaySlideSeconds;
    QEasingCurve curve = MYRViewAnimation::springCurve();
    if (plainSlides()) {
        target.setY(centred(frame.width, overlay->height()));
        seconds = kOverlayHideSeconds;
        curve = QEasingCurve::Linear;
    }
    MYRViewAnimation::animateOrigin(overlay, target, seconds, curve,
                                    [afterSlide = std::move(afterSlide)](bool) { afterSlide(); });
}

void MYRAppController::displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &title, const QColor &categoryColor,
                                                  bool autoPlay)
{
    if (!m_mainViewController)
        return;
    QWidget *details = makeOverlay(QString::fromLatin1(kDetailsViewClass));
    if (!details)
        return;
    const QPointer<QWidget> previous = m_detailsView1;
    m_detailsView1 = details;
    const OverlayFrame frame = overlayFrame(m_mainViewController->view());
    WJView::setXY(details, QPointF(centred(frame.landscapeWidth, details->width()), frame.height));
    if (MYRDetailsOverlay *overlay = detailsOf(details)) {
        overlay->setNode(title);
        overlay->setCategoryColor(categoryColor);
    }
    MYRAPIAccessor::createDeepLinkForNode(title);

    const bool mayPlay = autoPlay && !plainSlides()
                         && (MYRUserAccessor::sharedInstance()->loggedIn()
                             || (title && title->feature() && title->feature()->isFree())
                             || (title && title->preview()));
    const QPointer<MYRAppController> self(this);
    slideUpOverlay(details, [self, previous, mayPlay] {
        if (!self)
            return;
        // Details shown again over open ones: the ones underneath are now covered.
        if (previous && previous != self->m_detailsView1 && previous != self->m_detailsView2) {
            stopObserving(previous);
            retire(previous);
        }
        const QPointer<QWidget> shown = self->m_detailsView1;
        WJBlockAdditions::performBlock(
            [self, mayPlay, shown] {
                if (!self || !self->m_mainViewController)
                    return;
                // Details closed (or replaced) within the delay: their grey-out
                // has gone with them and must not come back over the screen.
                if (!shown || (shown != self->m_detailsView1 && shown != self->m_detailsView2))
                    return;
                self->m_mainViewController->showGrayout();
                if (mayPlay) {
                    if (MYRDetailsOverlay *overlay = detailsOf(self->m_detailsView1))
                        overlay->watchTapped();
                }
            },
            kGrayoutAfterSlideSeconds);
    });
}

void MYRAppController::switchToDetailsViewForTitle(const std::shared_ptr<MYRNode> &title,
                                                   bool loadAnalyticsAfterDisplay)
{
    if (!m_mainViewController)
        return;
    stopObserving(m_detailsView1);
    stopObserving(m_detailsView2);
    QWidget *details = makeOverlay(QString::fromLatin1(kDetailsViewClass));
    if (!details)
        return;
    WJView::setXY(details, m_detailsView1 ? QPointF(m_detailsView1->pos()) : QPointF(0, 0));
    if (MYRDetailsOverlay *overlay = detailsOf(details)) {
        overlay->setNode(title);
        overlay->setLoadAnalyticsAfterDisplay(loadAnalyticsAfterDisplay);
    }
    const OverlayFrame frame = overlayFrame(m_mainViewController->view());
    addToFrame(details, frame.view);

    // The new screen takes the other slot; the one it replaces slides away.
    QWidget *leaving = nullptr;
    if (m_detailsView2) {
        leaving = m_detailsView2;
        m_detailsView1 = details;
    } else {
        leaving = m_detailsView1;
        m_detailsView2 = details;
    }
    const QPointer<MYRAppController> self(this);
    const QPointer<QWidget> arriving = details;
    const QPoint target = leaving ? QPoint(leaving->x(), frame.landscapeHeight) : QPoint();
    MYRViewAnimation::animateOrigin(leaving, target, kDetailsSwitchSeconds, QEasingCurve::InOutQuad,
                                    [self, arriving](bool) {
                                        if (!self)
                                            return;
                                        // The slots as they are now decide which one goes.
                                        if (arriving && self->m_detailsView1 == arriving) {
                                            retire(self->m_detailsView2);
                                            self->m_detailsView2.clear();
                                        } else {
                                            retire(self->m_detailsView1);
                                            self->m_detailsView1.clear();
                                        }
                                    });
}

void MYRAppController::hideDetailsView()
{
    hideDetailsViewAndShowNode(nullptr, false);
}

void MYRAppController::hideDetailsViewAndShowNode(const std::shared_ptr<MYRNode> &title, bool play)
{
    stopObserving(m_detailsView1);
    stopObserving(m_detailsView2);
    QWidget *frameView = m_mainViewController ? m_mainViewController->view() : nullptr;
    const int landscapeHeight = frameView ? overlayFrame(frameView).landscapeHeight : 0;
    QList<MYRViewAnimation::Move> moves;
    for (QWidget *details : {m_detailsView1.data(), m_detailsView2.data()}) {
        if (details)
            moves.append({details, QRect(QPoint(details->x(), landscapeHeight), details->size())});
    }
    const OverlaySet sliding{m_detailsView1, m_detailsView2};
    const QPointer<MYRAppController> self(this);
    MYRViewAnimation::animateFrames(
        moves, kOverlayHideSeconds, QEasingCurve::Linear, [self, sliding, title, play](bool) {
            if (!self)
                return;
            // Details displayed while these slid down keep their slot and the grey-out under them.
            const bool newer = holdsNewerOverlay({self->m_detailsView1, self->m_detailsView2}, sliding);
            if (self->m_mainViewController && !newer)
                self->m_mainViewController->hideGrayout();
            for (QPointer<QWidget> *slot : {&self->m_detailsView1, &self->m_detailsView2}) {
                if (sliding.contains(*slot))
                    slot->clear();
            }
            for (const QPointer<QWidget> &details : sliding)
                retire(details);
            if (title)
                self->displayDetailsViewForTitle(title, reopenedDetailsColor(), play);
        });
}

void MYRAppController::hideDetailsViewAndShowLogin()
{
    hideDetailsView();
    displayLogin(); // at once: the account screens replace the frame while the details still slide
}

// --- Guide details ---

void MYRAppController::displayDetailsViewForGuideWithId(const QString &nid, bool showCurrentGuideDay)
{
    if (!m_mainViewController)
        return;
    QWidget *details = makeOverlay(QString::fromLatin1(kGuideDetailsViewClass));
    if (!details)
        return;
    const QPointer<QWidget> previous = m_guideDetailsView;
    m_guideDetailsView = details;
    const OverlayFrame frame = overlayFrame(m_mainViewController->view());
    WJView::setXY(details, QPointF(centred(frame.landscapeWidth, details->width()), frame.height));
    if (MYRGuideDetailsOverlay *overlay = guideDetailsOf(details)) {
        overlay->setNid(nid);
        overlay->setShowCurrentGuideDayOnLoad(showCurrentGuideDay);
    }
    const QPointer<MYRAppController> self(this);
    slideUpOverlay(details, [self, previous] {
        if (!self)
            return;
        // A second display replaces the first: once covered, the first leaves
        // too, or it would stay on screen with nothing left to close it.
        if (previous && previous != self->m_guideDetailsView) {
            stopObserving(previous);
            retire(previous);
        }
        const QPointer<QWidget> shown = self->m_guideDetailsView;
        WJBlockAdditions::performBlock(
            [self, shown] {
                // Guide details closed within the delay leave no grey-out behind.
                if (self && self->m_mainViewController && shown && shown == self->m_guideDetailsView)
                    self->m_mainViewController->showGrayout();
            },
            kGrayoutAfterSlideSeconds);
    });
}

void MYRAppController::showCurrentGuideDay()
{
    if (MYRGuideDetailsOverlay *overlay = guideDetailsOf(m_guideDetailsView))
        overlay->showCurrentGuideDay();
}

void MYRAppController::hideGuideDetailsView()
{
    stopObserving(m_guideDetailsView);
    const QPointer<QWidget> details = m_guideDetailsView;
    QWidget *frameView = m_mainViewController ? m_mainViewController->view() : nullptr;
    const QPoint target = details ? QPoint(details->x(), frameView ? WJView::height(frameView) : 0) : QPoint();
    const OverlaySet sliding{details};
    const QPointer<MYRAppController> self(this);
    MYRViewAnimation::animateOrigin(
        details, target, kOverlayHideSeconds, QEasingCurve::Linear, [self, details, sliding](bool) {
            if (!self)
                return;
            // Guide details displayed during the slide keep the grey-out.
            const bool newer = holdsNewerOverlay({self->m_guideDetailsView}, sliding);
            if (self->m_mainViewController && !newer)
                self->m_mainViewController->hideGrayout();
            if (self->m_guideDetailsView == details) {
                retire(details);
                self->m_guideDetailsView.clear();
            }
        });
}

void MYRAppController::hideGuideDetailsViewAndShowLogin()
{
    hideGuideDetailsView();
    displayLogin();
}

// --- The log-in popup slot ---

void MYRAppController::hideLogin()
{
    slideDownThenHideGrayout(m_mainViewController ? m_mainViewController->view() : nullptr, m_loginView);
}

void MYRAppController::displayHomeAndLogin()
{
    displayHome();
    const QPointer<MYRAppController> self(this);
    const auto showGrayout = [self] {
        if (self && self->m_mainViewController)
            self->m_mainViewController->showGrayout();
    };
    WJBlockAdditions::performBlock(
        [self, showGrayout] {
            showGrayout();
            if (self)
                self->displayLogin();
        },
        0.9);
    WJBlockAdditions::performBlock(showGrayout, 1.5);
}
