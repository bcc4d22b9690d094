/*
 * Fills a guide section header from the guide, the current user day and the guide status, and
 * turns a tap on either of its two buttons into a guide action. awakeFromNib binds the outlets and
 * wires both buttons to startTapped. setGuide gives both buttons one title and action and shows
 * only the parts asked for. When an action completes, the delegate is asked to show the stored
 * user day.
 */
#include "screens/guides/MYRGuideDayHeaderView.h"

#include "screens/guides/MYRGuideActions.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuideDay.h"
#include "shell/MYRButton.h"
#include "shell/MYRLabel.h"
#include "toolkit/views/WJFormLoader.h"

MYRGuideDayHeaderView::MYRGuideDayHeaderView(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRGuideDayHeaderView::awakeFromNib()
{
    m_titleLabel = WJOutlet<MYRLabel>(this, QStringLiteral("titleLabel"));
    m_topBar = WJOutlet<QWidget>(this, QStringLiteral("topBar"));
    m_middleBar = WJOutlet<QWidget>(this, QStringLiteral("middleBar"));
    m_bottomBar = WJOutlet<QWidget>(this, QStringLiteral("bottomBar"));
    m_rightButton = WJOutlet<MYRButton>(this, QStringLiteral("rightButton"));
    m_centerButton = WJOutlet<MYRButton>(this, QStringLiteral("centerButton"));
    for (MYRButton *button : {m_rightButton, m_centerButton}) {
        if (button)
            connect(button, &QPushButton::clicked, this, [this, button] { startTapped(button); });
    }
}

void MYRGuideDayHeaderView::setGuide(const std::shared_ptr<MYRGuide> &guide,
                                     const std::shared_ptr<MYRUserGuideDay> &currentUserGuideDay, int status,
                                     const Parts &parts)
{
    m_guide = guide;
    m_userGuideDay = currentUserGuideDay;
    // Order is 0 when there is no current day or its order doesn't convert to a number.
    const int order = currentUserGuideDay ? currentUserGuideDay->order().toInt() : 0;
    QString title;
    int action = -1; // unchanged
    switch (status) {
    // Status 3 with a known order reads e.g. "Go To Day 4" and goes to that day; order 0 offers
    // starting again.
    case 3:
        title = order != 0 ? QStringLiteral("Go To Day %1").arg(order) : QStringLiteral("START IT AGAIN");
        action = order != 0 ? MYRGuideActions::GoToCurrentDay : MYRGuideActions::StartAgain;
        break;
    case 2:
        title = QStringLiteral("Get Started");
        action = MYRGuideActions::Join;
        break;
    case 1:
        title = QStringLiteral("Sign Up To Get Started");
        action = MYRGuideActions::SignIn;
        break;
    // Any other status leaves the title empty and keeps each button's earlier action, since -1
    // skips setAction.
    default:
        break;
    }
    for (MYRButton *button : {m_rightButton, m_centerButton}) {
        if (!button)
            continue;
        button->setText(title);
        if (action >= 0)
            button->setAction(action);
    }
    if (m_titleLabel)
        m_titleLabel->setVisible(parts.title);
    if (m_centerButton) {
        m_centerButton->setVisible(parts.centerButton);
        m_centerButton->setEnabled(parts.centerButton);
    }
    if (m_rightButton) {
        m_rightButton->setVisible(parts.rightButton);
        m_rightButton->setEnabled(parts.rightButton);
    }
    if (m_topBar)
        m_topBar->setVisible(parts.topBar);
    if (m_middleBar)
        m_middleBar->setVisible(parts.middleBar);
    if (m_bottomBar)
        m_bottomBar->setVisible(parts.bottomBar);
}

void MYRGuideDayHeaderView::startTapped(MYRButton *button)
{
    if (!button)
        return;
    // The callback reads m_userGuideDay when it runs, so it uses the day of the latest setGuide,
    // which is null for headers given no current day.
    MYRGuideActions::perform(button, button->action(), m_guide, [this] {
        if (m_delegate)
            m_delegate->showUserGuideDay(m_userGuideDay);
    });
}
