/*
 * Fills the guides grid's header with either a featured guide or the viewer's guide in progress.
 * Both paths share showGuide for the title, first body value and large image, and showJoinedState
 * for the day status and the button code. setGuide picks the button at once from the session's
 * login and active-guide state. setUserGuide hides the featured content behind the activity
 * indicator until the guide is fetched. actionTapped hands the button's code to
 * MYRGuideActions::perform.
 */
#include "screens/guides/MYRGuidesFeaturedHeaderView.h"

#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/guides/MYRGuideActions.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuide.h"
#include "service/model/MYRUserGuideDay.h"
#include "shell/MYRButton.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJWebImageView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The `value` of the first record of the guide's `body` list.
QString firstBodyValue(const MYRGuide *guide)
{
    // Each test guards one step, so a guide without fields, with an empty body list or with a null
    // first record gives an empty string.
    if (!guide || !guide->fields() || guide->fields()->body().isEmpty() || !guide->fields()->body().first())
        return QString();
    return guide->fields()->body().first()->value().toString();
}

} // namespace

MYRGuidesFeaturedHeaderView::MYRGuidesFeaturedHeaderView(QWidget *parent) : MYRGuidesHeaderView(parent) {}

void MYRGuidesFeaturedHeaderView::awakeFromNib()
{
    MYRGuidesHeaderView::awakeFromNib();
    m_imageView = WJOutlet<WJWebImageView>(this, QStringLiteral("imageView"));
    m_activityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activityIndicatorView"));
    m_featuredView = WJOutlet<QWidget>(this, QStringLiteral("featuredView"));
    m_typeLabel = WJOutlet<QLabel>(this, QStringLiteral("typeLabel"));
    m_dayLabel = WJOutlet<QLabel>(this, QStringLiteral("dayLabel"));
    m_titleLabel = WJOutlet<QLabel>(this, QStringLiteral("titleLabel"));
    m_infoLabel = WJOutlet<QLabel>(this, QStringLiteral("infoLabel"));
    m_statusLabel = WJOutlet<QLabel>(this, QStringLiteral("statusLabel"));
    m_actionButton = WJOutlet<MYRButton>(this, QStringLiteral("actionButton"));
    // Plain format, so guide titles and bodies never render as markup.
    for (QLabel *label : {m_typeLabel, m_dayLabel, m_titleLabel, m_infoLabel, m_statusLabel}) {
        if (label)
            label->setTextFormat(Qt::PlainText);
    }
    if (m_actionButton)
        connect(m_actionButton, &QPushButton::clicked, this, &MYRGuidesFeaturedHeaderView::actionTapped);
}

void MYRGuidesFeaturedHeaderView::prepareForReuse()
{
    MYRGuidesHeaderView::prepareForReuse();
    m_guide.reset();
    // Clears the guide and the texts so a reused header shows no earlier guide; the image is
    // removed rather than kept until the next load.
    for (QLabel *label : {m_typeLabel, m_titleLabel, m_infoLabel, m_statusLabel}) {
        if (label)
            label->clear();
    }
    if (m_imageView)
        m_imageView->removeImage();
}

void MYRGuidesFeaturedHeaderView::showGuide(const std::shared_ptr<MYRGuide> &guide)
{
    if (m_titleLabel)
        m_titleLabel->setText(guide ? guide->title() : QString());
    if (m_infoLabel)
        m_infoLabel->setText(firstBodyValue(guide.get()));
    // With no guide the image view keeps its current picture.
    if (m_imageView && guide)
        m_imageView->loadFromURL(guide->largeImageURL(), true, MYRTitleCell::kCoverCachingTime);
}

void MYRGuidesFeaturedHeaderView::showJoinedState(const QString &guideNid)
{
    const std::shared_ptr<MYRUserGuideDay> day = MYRUserAccessor::sharedInstance()->currentGuideDayForGuideWithId(guideNid);
    // No current day is read as a finished guide: the status congratulates and the button offers
    // StartAgain. Example: day order "3" gives "You are on Day 3 for this Guide" and "Go To Day
    // 3".
    const int order = day ? day->order().toInt() : 0;
    if (m_statusLabel)
        m_statusLabel->setText(day ? QStringLiteral("You are on Day %1 for this Guide").arg(order)
                                   : QStringLiteral("Congrats on completing this guide!"));
    if (m_actionButton) {
        m_actionButton->setText(day ? QStringLiteral("Go To Day %1").arg(order) : QStringLiteral("START IT AGAIN"));
        m_actionButton->setAction(day ? MYRGuideActions::GoToCurrentDay : MYRGuideActions::StartAgain);
    }
}

void MYRGuidesFeaturedHeaderView::setGuide(const std::shared_ptr<MYRGuide> &guide)
{
    m_guide = guide;
    if (m_typeLabel)
        m_typeLabel->setText(QStringLiteral("FEATURED GUIDE"));
    showGuide(guide);
    if (m_statusLabel)
        m_statusLabel->clear();
    const std::shared_ptr<MYRUserAccessor> session = MYRUserAccessor::sharedInstance();
    // Three cases in order: logged out gives SignIn; logged in with a null or inactive guide gives
    // Join; otherwise the joined state comes from the current day.
    if (!session->loggedIn()) {
        if (m_actionButton) {
            m_actionButton->setText(QStringLiteral("LOG IN / SIGN UP"));
            m_actionButton->setAction(MYRGuideActions::SignIn);
        }
    } else if (!guide || !session->isActiveGuide(guide->nid())) {
        if (m_actionButton) {
            m_actionButton->setText(QStringLiteral("GET STARTED"));
            m_actionButton->setAction(MYRGuideActions::Join);
        }
    } else {
        showJoinedState(guide->nid());
    }
}

void MYRGuidesFeaturedHeaderView::setUserGuide(const std::shared_ptr<MYRUserGuide> &userGuide)
{
    m_userGuide = userGuide;
    if (m_typeLabel)
        m_typeLabel->setText(QStringLiteral("MY IN PROGRESS GUIDE"));
    // The featured content stays hidden and the indicator spins until the reply; with a null user
    // guide no fetch is made, so both stay that way.
    if (m_featuredView)
        m_featuredView->hide();
    if (m_activityIndicatorView)
        m_activityIndicatorView->startAnimating();
    if (!userGuide)
        return;
    const QPointer<MYRGuidesFeaturedHeaderView> header(this);
    MYRAPIAccessor::getGuideWithNodeId(
        userGuide->nid(), [header, userGuide](const std::shared_ptr<WJObject> &object, const WJError &error) {
            // Only for the guide the header still shows.
            if (!header || header->m_userGuide != userGuide)
                return;
            if (header->m_activityIndicatorView)
                header->m_activityIndicatorView->stopAnimating();
            if (header->m_featuredView)
                header->m_featuredView->show();
            const std::shared_ptr<MYRGuide> guide = std::dynamic_pointer_cast<MYRGuide>(object);
            // After an error or a non-guide object the featured view is shown again with whatever
            // texts it already had.
            if (!error.isNull() || !guide)
                return;
            // The fetched guide only fills the texts and the image; it is not stored in m_guide.
            header->showGuide(guide);
            header->showJoinedState(userGuide->nid());
        });
}

void MYRGuidesFeaturedHeaderView::actionTapped()
{
    if (!m_actionButton)
        return;
    MYRGuideActions::perform(m_actionButton, m_actionButton->action(), m_guide, [this] {
        // The followed guide's id wins over the featured guide's; with neither, nothing opens.
        const QString nid = m_userGuide ? m_userGuide->nid() : m_guide ? m_guide->nid() : QString();
        if (!nid.isEmpty())
            MYRScreenNavigator::shared().displayDetailsViewForGuideWithId(nid, true);
    });
}
