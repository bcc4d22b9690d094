/*
 * Builds the home screen's in-progress guide banner from its form. awakeFromNib binds the outlets,
 * records the button's distance from the right edge and asks for the generic picture. setGuide or
 * setUserGuide then fill the title, status and button action code; setUserGuide also fetches the
 * guide for its banner and reads the current day from the user session. Resizes re-place the
 * picture, button and labels from the stored margin. A left-button tap inside the banner goes
 * through actionTapped to MYRGuideActions::perform, the same path as the button's click.
 */
#include "screens/guides/MYRGuideHeaderView.h"

#include "platform/DeviceProfile.h"
#include "platform/services/ProductAnalyticsClient.h"
#include "platform/services/Services.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/guides/MYRGuideActions.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuide.h"
#include "service/model/MYRUserGuideDay.h"
#include "shell/MYRButton.h"
#include "shell/MYRLabel.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h" // completes WJWebImageView.h
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QPointer>

MYRGuideHeaderView::MYRGuideHeaderView(QWidget *parent) : QWidget(parent) {}

void MYRGuideHeaderView::awakeFromNib()
{
    m_imageView = WJOutlet<WJWebImageView>(this, QStringLiteral("imageView"));
    m_titleLabel = WJOutlet<MYRLabel>(this, QStringLiteral("titleLabel"));
    m_statusLabel = WJOutlet<MYRLabel>(this, QStringLiteral("statusLabel"));
    m_actionButton = WJOutlet<MYRButton>(this, QStringLiteral("actionButton"));
    if (m_titleLabel)
        m_titleLabel->clear();
    if (m_statusLabel)
        m_statusLabel->clear();
    if (m_actionButton) {
        m_actionButton->setText(QString());
        // Measured at the form's own width, before any resize, so layoutForWidth keeps the same
        // right distance at every later width; QRect::right() is one less than x + width, hence
        // the -1. Example: width 375 and button right 354 give a margin of 20.
        m_buttonRightMargin = width() - m_actionButton->geometry().right() - 1;
        connect(m_actionButton, &QPushButton::clicked, this, &MYRGuideHeaderView::actionTapped);
    }

    // The name is chosen from the form's width; the tablet branch below changes only the height,
    // so this width stays the form's until the first resize.
    const QString picture = genericPictureName(width());
    if (orvio::DeviceProfile::current().isTablet())
        WJView::setHeight(this, width() > 1024 ? 130 : 115);
    // The generic banner is large (7-15 ms to decode): the header takes it
    // from the pool's decode, started at launch, rather than decoding it on
    // the GUI thread while the home builds. Until it comes the banner's place
    // is empty; a guide's own banner loaded meanwhile stays.
    if (m_imageView) {
        // Called only while the image view (the receiver) is there.
        WJWebImageView *imageView = m_imageView;
        MYRBundleImages::whenDecoded(picture, imageView, [imageView](const QImage &generic) {
            imageView->setDefaultImage(generic);
            if (imageView->image().isNull())
                imageView->setImage(generic);
        });
    }
}

QString MYRGuideHeaderView::genericPictureName(int width)
{
    if (!orvio::DeviceProfile::current().isTablet())
        return QStringLiteral("header_banner_iphone_6_generic.png");
    return width > 1024 ? QStringLiteral("header_banner_ipad_pro_generic.png")
                        : QStringLiteral("header_banner_ipad_generic.png");
}

void MYRGuideHeaderView::loadBannerPicture(const std::shared_ptr<MYRGuide> &guide)
{
    // A null guide or an empty banner URL leaves the view untouched, so the generic or previously
    // shown picture stays rather than being cleared.
    const QString banner = guide ? guide->bannerImageURL() : QString();
    if (WJStringAdditions::isNotEmpty(banner) && m_imageView)
        m_imageView->loadFromURL(banner, true, MYRTitleCell::kCoverCachingTime);
}

void MYRGuideHeaderView::setGuide(const std::shared_ptr<MYRGuide> &guide)
{
    m_guide = guide;
    if (m_titleLabel)
        m_titleLabel->setText(guide ? guide->title() : QString());
    if (m_statusLabel)
        m_statusLabel->clear();
    loadBannerPicture(guide);
    // The button follows only the subscription, not whether the viewer already follows this guide;
    // the current-day state is set only by setUserGuide.
    const bool subscribed = MYRGuideActions::userHasSubscription();
    if (m_actionButton) {
        m_actionButton->setText(subscribed ? QStringLiteral("GET STARTED")
                                           : QStringLiteral("LOG IN / SIGN UP"));
        m_actionButton->setAction(subscribed ? MYRGuideActions::Join : MYRGuideActions::SignIn);
    }
}

void MYRGuideHeaderView::setUserGuide(const std::shared_ptr<MYRUserGuide> &userGuide)
{
    m_userGuide = userGuide;
    if (m_titleLabel)
        m_titleLabel->setText(userGuide ? userGuide->title() : QString());
    if (m_statusLabel)
        m_statusLabel->clear();
    if (!userGuide)
        return;

    const QString nid = userGuide->nid();
    // The QPointer lets the reply notice a destroyed header. The m_userGuide comparison in the
    // reply drops a slow reply for an earlier guide, so it cannot load the wrong banner after
    // setUserGuide was called again.
    const QPointer<MYRGuideHeaderView> banner(this);
    MYRAPIAccessor::getGuideWithNodeId(
        nid, [banner, userGuide](const std::shared_ptr<WJObject> &object, const WJError &error) {
            // Only for the guide the banner still shows; the fetched guide is not kept.
            if (!banner || banner->m_userGuide != userGuide || !error.isNull())
                return;
            banner->loadBannerPicture(std::dynamic_pointer_cast<MYRGuide>(object));
        });

    // Without a current day the status stays empty and the button keeps what setGuide or the form
    // gave it.
    const std::shared_ptr<MYRUserGuideDay> day =
        MYRUserAccessor::sharedInstance()->currentGuideDayForGuideWithId(nid);
    if (!day)
        return; // the button keeps its title and code
    // A non-numeric order converts to 0, which would read "Go To Day 0".
    const int order = day->order().toInt();
    if (m_statusLabel)
        m_statusLabel->setText(QStringLiteral("You are on Day %1 for this Guide").arg(order));
    if (m_actionButton) {
        m_actionButton->setText(QStringLiteral("Go To Day %1").arg(order));
        m_actionButton->setAction(MYRGuideActions::GoToCurrentDay);
    }
}

void MYRGuideHeaderView::actionTapped()
{
    orvio::Services::productAnalyticsClient()->logEvent(QStringLiteral("Guide.Flag"),
                                                        {{QStringLiteral("Success"), true}});
    // With no button the code passed is 0. The callback given to perform opens the followed
    // guide's details only when a user guide is set; for a guide set through setGuide alone it
    // does nothing.
    MYRGuideActions::perform(m_actionButton, m_actionButton ? m_actionButton->action() : 0, m_guide, [this] {
        if (m_userGuide)
            MYRScreenNavigator::shared().displayDetailsViewForGuideWithId(m_userGuide->nid(), true);
    });
}

void MYRGuideHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, then the layout is redone for the new width.
    layoutForWidth();
}

void MYRGuideHeaderView::layoutForWidth()
{
    constexpr int kTextsToButton = 20;
    if (m_imageView)
        m_imageView->setGeometry(rect());
    if (!m_actionButton)
        return;
    // Only the x changes; the button keeps its y from the form. Example: width 768, margin 20 and
    // a button 150 wide give x = 598.
    m_actionButton->move(width() - m_buttonRightMargin - m_actionButton->width(), m_actionButton->y());
    // Each label stretches from its own x to 20 points short of the button; std::max keeps the
    // width at 0 when the button reaches over the label on a narrow banner.
    for (MYRLabel *label : {m_titleLabel, m_statusLabel}) {
        if (label)
            label->resize(std::max(0, m_actionButton->x() - kTextsToButton - label->x()), label->height());
    }
}

void MYRGuideHeaderView::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms the tap; a press with any other button disarms it. Accepting keeps
    // the press from reaching the parent.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MYRGuideHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs a left press and a left release, with the release inside the banner, so dragging
    // out cancels it. m_pressed is cleared before actionTapped runs.
    const bool tapped =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tapped)
        actionTapped();
}
