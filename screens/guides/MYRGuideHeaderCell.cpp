/*
 * Fills the header row of the guide list from the guide, the viewer's current day and the guide
 * status. The status picks the status line, the button title and the action stored on the button.
 * A tap hands that action to MYRGuideActions, and when it completes the delegate is asked to show
 * the viewer's current day.
 */
#include "screens/guides/MYRGuideHeaderCell.h"

#include "screens/browse/MYRTitleCell.h"
#include "screens/guides/MYRGuideActions.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuideDay.h"
#include "shell/MYRButton.h"
#include "shell/MYRLabel.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h" // completes WJWebImageView.h
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJWebImageView.h"

MYRGuideHeaderCell::MYRGuideHeaderCell(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRGuideHeaderCell::awakeFromNib()
{
    m_headerImageView = WJOutlet<WJWebImageView>(this, QStringLiteral("headerImageView"));
    m_statusLabel = WJOutlet<MYRLabel>(this, QStringLiteral("statusLabel"));
    m_button = WJOutlet<MYRButton>(this, QStringLiteral("button"));
    if (m_headerImageView)
        m_headerImageView->setScaledContents(true);
    if (m_button)
        connect(m_button, &QPushButton::clicked, this, &MYRGuideHeaderCell::startTapped);
}

void MYRGuideHeaderCell::setGuide(const std::shared_ptr<MYRGuide> &guide,
                                  const std::shared_ptr<MYRUserGuideDay> &currentUserGuideDay, int status)
{
    m_guide = guide;
    m_userGuideDay = currentUserGuideDay;
    const QString banner = guide ? guide->bannerImageURL() : QString();
    // The banner is requested only for a non-empty URL. Otherwise the image view keeps what it
    // showed before.
    if (WJStringAdditions::isNotEmpty(banner) && m_headerImageView)
        m_headerImageView->loadFromURL(banner, true, MYRTitleCell::kCoverCachingTime);

    const QString title = guide ? guide->title() : QString();
    // Without a current day the order is 0, which status 3 treats as a completed guide.
    const int order = currentUserGuideDay ? currentUserGuideDay->order().toInt() : 0;
    QString statusLine;
    QString buttonTitle;
    // Starts from the button's current action, so any status not listed leaves the action
    // unchanged.
    int action = m_button ? m_button->action() : 0;
    switch (status) {
    case 3:
        // With order 4, the line reads "You are on Day 4 for this Guide" and the button reads "Go
        // To Day 4".
        if (order != 0) {
            statusLine = QStringLiteral("You are on Day %1 for this Guide").arg(order);
            buttonTitle = QStringLiteral("Go To Day %1").arg(order);
            action = MYRGuideActions::GoToCurrentDay;
        } else {
            statusLine = QStringLiteral("Congrats on completing this guide!");
            buttonTitle = QStringLiteral("Start It Again");
            action = MYRGuideActions::StartAgain;
        }
        break;
    case 2:
        statusLine = title;
        buttonTitle = QStringLiteral("Get Started");
        action = MYRGuideActions::Join;
        break;
    case 1:
        statusLine = title;
        buttonTitle = QStringLiteral("Sign Up To Get Started");
        action = MYRGuideActions::SignIn;
        break;
    default:
        // Statuses other than 1–3, such as the list's starting 0, clear the button title.
        statusLine = title; // no button title, code unchanged
        break;
    }
    if (m_statusLabel)
        m_statusLabel->setText(statusLine);
    if (m_button) {
        m_button->setText(buttonTitle);
        m_button->setAction(action);
    }
}

void MYRGuideHeaderCell::startTapped()
{
    if (!m_button)
        return;
    // The completion reads m_userGuideDay when it runs, so a setGuide in between changes which day
    // the delegate is asked to show.
    MYRGuideActions::perform(m_button, m_button->action(), m_guide, [this] {
        if (m_delegate)
            m_delegate->showUserGuideDay(m_userGuideDay);
    });
}
