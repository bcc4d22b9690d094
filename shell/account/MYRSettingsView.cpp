/*
 * Builds the settings panel from a loaded form. awakeFromNib binds named widgets, wires each
 * button to its handler, hides the profile and about sub-pages and registers back-key targets.
 * Each time the panel gets a new parent, event calls willMoveToSuperview. That method fills the
 * profile labels for a signed-in session or lays out a shorter panel when signed out, sets the
 * version label, and logs a Settings view when a parent exists. Sub-pages slide in from the right
 * over the navigation page and slide back out, and link buttons open pages resolved against the
 * web site root.
 */
#include "shell/account/MYRSettingsView.h"

#include "platform/DeviceProfile.h"
#include "service/MYRUser.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRBackKey.h"
#include "shell/MYRPanelShadow.h"
#include "shell/MYRSystemURLOpener.h"
#include "shell/MYRViewAnimation.h"
#include "shell/MYRWebSite.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFade.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {

// Shared length of every slide and fade between the navigation page and a sub-page.
constexpr double kSubPageSeconds = 0.5;

QUrl webPage(const QString &pathAndFragment)
{
    // The argument is a relative reference, so QUrl::resolved keeps its fragment, such as
    // privacy-policy, on the result.
    return MYRWebSite::rootURL().resolved(QUrl(pathAndFragment));
}

void placeBelow(QWidget *view, const QWidget *above, int gap)
{
    // geometry().bottom() is the last pixel row (y + height - 1), hence the +1. A widget above at
    // y 40 with height 30 ends on row 69, so with a gap of 15 the view moves to y 85. The x
    // position is kept.
    if (view && above)
        view->move(view->x(), above->geometry().bottom() + 1 + gap);
}

} // namespace

MYRSettingsView::MYRSettingsView(QWidget *parent) : QWidget(parent) {}

QUrl MYRSettingsView::privacyURL()
{
    return webPage(QStringLiteral("terms-privacy#privacy-policy"));
}

QUrl MYRSettingsView::termsURL()
{
    return webPage(QStringLiteral("terms-privacy"));
}

QUrl MYRSettingsView::profileURL()
{
    return webPage(QStringLiteral("user"));
}

void MYRSettingsView::awakeFromNib()
{
    m_navigationView = WJOutlet<QWidget>(this, QStringLiteral("navigationView"));
    m_profileView = WJOutlet<QWidget>(this, QStringLiteral("profileView"));
    m_aboutView = WJOutlet<QWidget>(this, QStringLiteral("aboutView"));
    m_versionLabel = WJOutlet<QLabel>(this, QStringLiteral("versionLabel"));
    m_profileButton = WJOutlet<QAbstractButton>(this, QStringLiteral("profileButton"));
    m_aboutButton = WJOutlet<QAbstractButton>(this, QStringLiteral("aboutButton"));
    m_privacyButton = WJOutlet<QAbstractButton>(this, QStringLiteral("privacyButton"));
    m_termsButton = WJOutlet<QAbstractButton>(this, QStringLiteral("termsButton"));
    m_signOutButton = WJOutlet<QAbstractButton>(this, QStringLiteral("signOutButton"));
    m_profileTitleLabel = WJOutlet<QLabel>(this, QStringLiteral("profileTitleLabel"));
    m_nameLabel = WJOutlet<QLabel>(this, QStringLiteral("nameLabel"));
    m_emailLabel = WJOutlet<QLabel>(this, QStringLiteral("emailLabel"));
    m_userIdLabel = WJOutlet<QLabel>(this, QStringLiteral("userIdLabel"));
    m_waterMarkImageView = WJOutlet<QWidget>(this, QStringLiteral("waterMarkImageView"));

    const std::pair<const char *, void (MYRSettingsView::*)()> actions[] = {
        {"closeButton", &MYRSettingsView::closeTapped},
        {"signOutButton", &MYRSettingsView::signOutTapped},
        {"profileButton", &MYRSettingsView::profileTapped},
        {"aboutButton", &MYRSettingsView::aboutTapped},
        {"backFromProfileButton", &MYRSettingsView::backFromProfileTapped},
        {"backFromAboutButton", &MYRSettingsView::backFromAboutTapped},
        {"privacyButton", &MYRSettingsView::privacyTapped},
        {"termsButton", &MYRSettingsView::termsTapped},
        {"editProfileButton", &MYRSettingsView::editProfileTapped},
    };
    // A button missing from the form is skipped, so any subset of these names may be present.
    for (const auto &[name, action] : actions) {
        if (auto *button = WJOutlet<QAbstractButton>(this, QString::fromLatin1(name)))
            connect(button, &QAbstractButton::clicked, this, action);
    }
    for (QWidget *page : {m_profileView.data(), m_aboutView.data()}) {
        if (page)
            page->hide();
    }
    // The watermark is fitted once here, at the frame size the form gives it. willMoveToSuperview
    // may later move the frame but does not rescale the logo.
    placeWaterMark();
    // The panel's shadow: black, radius 25, opacity 0.11, no offset.
    MYRPanelShadow::attach(this, 25, 0.11);
    // Escape: back from a sub-page when one shows, else close the panel.
    MYRBackKey::registerControl(WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton")), this);
    // Each sub-page's back button is registered as the back-key target for that sub-page widget.
    MYRBackKey::registerControl(WJOutlet<QAbstractButton>(this, QStringLiteral("backFromProfileButton")), m_profileView);
    MYRBackKey::registerControl(WJOutlet<QAbstractButton>(this, QStringLiteral("backFromAboutButton")), m_aboutView);
}

void MYRSettingsView::placeWaterMark()
{
    auto *mark = qobject_cast<QLabel *>(m_waterMarkImageView.data());
    if (!mark || mark->pixmap().isNull())
        return;
    // The logo stands whole at the foot of its frame (the frame reaches the
    // panel's bottom edge), at half the frame's size, keeping its shape; the
    // frame lies under the buttons and lets taps through to them.
    const QPixmap logo = mark->pixmap();
    // Worked case: a 200x160 frame on a screen with ratio 2 gives room of 100x80 logical points.
    // The logo is scaled into 200x160 device pixels keeping its shape, and tagging it with ratio 2
    // makes it draw as 100x80, sharp on that screen.
    const QSize room(mark->width() / 2, mark->height() / 2);
    // Scaled contents is turned off so the label draws the fitted pixmap at its own size instead
    // of stretching it back over the frame.
    mark->setScaledContents(false);
    const qreal ratio = mark->devicePixelRatioF();
    QPixmap fitted = logo.scaled(room * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    mark->setPixmap(fitted);
    mark->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The bottom margin is an eighth of the frame height, for example 20 for a 160-high frame,
    // which lifts the logo off the edge.
    mark->setContentsMargins(0, 0, 0, mark->height() / 8);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Lowering the label and making it transparent to the mouse keeps it behind its siblings and
    // passes clicks through to them.
    mark->lower();
}

bool MYRSettingsView::event(QEvent *event)
{
    // ParentChange can arrive without a different parent. Comparing with the last parent seen runs
    // willMoveToSuperview only on a real change, including removal, where the parent is null.
    if (event->type() == QEvent::ParentChange && parentWidget() != m_lastSuperview) {
        m_lastSuperview = parentWidget();
        willMoveToSuperview(parentWidget());
    }
    return QWidget::event(event);
}

void MYRSettingsView::paintEvent(QPaintEvent *)
{
    // An opaque white card over the frame.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255));
}

void MYRSettingsView::willMoveToSuperview(QWidget *superview)
{
    const auto session = MYRUserAccessor::sharedInstance();
    const auto user = MYRUserAccessor::sharedUser();
    // Both a logged-in session and a user object are needed; if either is missing, the panel takes
    // the signed-out layout.
    if (session && session->loggedIn() && user) {
        const QString name = user->username();
        if (m_profileButton)
            m_profileButton->setText(name.toUpper());
        if (m_profileTitleLabel)
            m_profileTitleLabel->setText(name.toUpper());
        if (m_nameLabel)
            m_nameLabel->setText(name);
        // An account without an e-mail shows its user name in the e-mail label.
        if (m_emailLabel)
            m_emailLabel->setText(user->email().isEmpty() ? name : user->email());
        if (m_userIdLabel)
            m_userIdLabel->setText(user->uid());
    } else {
        if (m_profileButton)
            m_profileButton->hide();
        if (m_signOutButton)
            m_signOutButton->hide();
        // Signed out, the remaining buttons are restacked from the top. On a tablet the about
        // button sits at y 65 with 15 between buttons, the panel is 320 high and the watermark
        // sits at 160. On a phone the values are y 40, no gap, 280 high and 140.
        const bool tablet = orvio::DeviceProfile::current().isTablet();
        const int gap = tablet ? 15 : 0;
        if (m_aboutButton)
            m_aboutButton->move(m_aboutButton->x(), tablet ? 65 : 40);
        placeBelow(m_privacyButton, m_aboutButton, gap);
        placeBelow(m_termsButton, m_privacyButton, gap);
        const int height = tablet ? 320 : 280;
        resize(width(), height);
        if (m_waterMarkImageView)
            m_waterMarkImageView->move(m_waterMarkImageView->x(), height - (tablet ? 160 : 140));
    }
    if (m_versionLabel) {
        const auto &profile = orvio::DeviceProfile::current();
        m_versionLabel->setText(QStringLiteral("%1.%2").arg(profile.shortVersion(), profile.buildNumber()));
    }
    // Removal passes a null parent and is not logged.
    if (superview)
        MYRAppController::trackAnalytics(QStringLiteral("Settings"));
}

void MYRSettingsView::closeTapped()
{
    MYRAppController::sharedInstance()->hideSettings();
}

void MYRSettingsView::signOutTapped()
{
    MYRAppController *controller = MYRAppController::sharedInstance();
    // Settings are hidden before the session logs out, and navigation is hidden after it.
    controller->hideSettings();
    if (const auto session = MYRUserAccessor::sharedInstance())
        session->logout();
    controller->hideNavigation();
}

void MYRSettingsView::showSubPage(QWidget *page)
{
    if (!page || !m_navigationView)
        return;
    // The sub-page starts one panel width to the right and fully transparent, then slides to x 0
    // while fading in. At the same time the navigation page slides one width to the left while
    // fading out.
    page->move(width(), page->y());
    WJView::setAlpha(page, 0);
    page->show();
    page->raise();
    // The completion may run after the navigation page is deleted, and the guarded copy keeps it
    // from hiding a deleted widget.
    QPointer<QWidget> navigation = m_navigationView;
    MYRViewAnimation::animateOrigin(page, QPoint(0, page->y()), kSubPageSeconds, QEasingCurve::InOutQuad);
    MYRViewAnimation::animateAlpha(page, 1, kSubPageSeconds);
    MYRViewAnimation::animateAlpha(m_navigationView, 0, kSubPageSeconds);
    MYRViewAnimation::animateOrigin(m_navigationView, QPoint(-width(), m_navigationView->y()), kSubPageSeconds,
                                    QEasingCurve::InOutQuad, [navigation](bool) {
                                        if (navigation)
                                            navigation->hide();
                                    });
}

void MYRSettingsView::hideSubPage(QWidget *page)
{
    if (!page || !m_navigationView)
        return;
    // The navigation page is shown before its animation so that its fade back to opaque and its
    // slide back to x 0 are visible. The sub-page is hidden only when its slide ends.
    m_navigationView->show();
    QPointer<QWidget> hidden = page;
    MYRViewAnimation::animateAlpha(page, 0, kSubPageSeconds);
    MYRViewAnimation::animateOrigin(page, QPoint(width(), page->y()), kSubPageSeconds, QEasingCurve::InOutQuad,
                                    [hidden](bool) {
                                        if (hidden)
                                            hidden->hide();
                                    });
    MYRViewAnimation::animateAlpha(m_navigationView, 1, kSubPageSeconds);
    MYRViewAnimation::animateOrigin(m_navigationView, QPoint(0, m_navigationView->y()), kSubPageSeconds,
                                    QEasingCurve::InOutQuad);
}

void MYRSettingsView::profileTapped()
{
    showSubPage(m_profileView);
}

void MYRSettingsView::aboutTapped()
{
    showSubPage(m_aboutView);
}

void MYRSettingsView::backFromProfileTapped()
{
    hideSubPage(m_profileView);
}

void MYRSettingsView::backFromAboutTapped()
{
    hideSubPage(m_aboutView);
}

void MYRSettingsView::privacyTapped()
{
    MYRSystemURLOpener::openURL(privacyURL());
}

void MYRSettingsView::termsTapped()
{
    MYRSystemURLOpener::openURL(termsURL());
}

void MYRSettingsView::editProfileTapped()
{
    MYRSystemURLOpener::openURL(profileURL());
}
