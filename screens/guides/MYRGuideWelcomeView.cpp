/*
 * Adds a start button to the shared pop-up: tapping it pops the panel out and asks the navigator
 * for the current guide day. The end of the pop-in triggers the navigator's notification alert.
 */
#include "screens/guides/MYRGuideWelcomeView.h"

#include "screens/MYRScreenNavigator.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>

MYRGuideWelcomeView::MYRGuideWelcomeView(QWidget *parent) : MYRGuidePopupPanel(parent) {}

void MYRGuideWelcomeView::awakeFromNib()
{
    // The base runs first, so the shared outlets and animator and the card preparation are in
    // place before the start button is wired.
    MYRGuidePopupPanel::awakeFromNib();
    if (auto *start = WJOutlet<QAbstractButton>(this, QStringLiteral("startButton")))
        connect(start, &QAbstractButton::clicked, this, &MYRGuideWelcomeView::startTapped);
}

void MYRGuideWelcomeView::startTapped()
{
    closeTapped();
    // Requested at once, while the pop-out animation is still running.
    MYRScreenNavigator::shared().showCurrentGuideDay();
}

void MYRGuideWelcomeView::didPopIn()
{
    MYRScreenNavigator::shared().displayNotificationAlert();
}
