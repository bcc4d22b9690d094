/*
 * Implements what a guide button does for each action code. perform() routes a code to signIn(),
 * to join() (with the reset flag set only for StartAgain), or to a callback that the caller
 * supplies. join() keeps the button disabled for as long as the opt-in request is out.
 * userHasSubscription() reads the session user held by the shared user accessor.
 */
#include "screens/guides/MYRGuideActions.h"

#include "platform/NotificationCenter.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/MYRScreenNotifications.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUser.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"

#include <QAbstractButton>
#include <QPointer>

namespace MYRGuideActions {

void signIn(const std::shared_ptr<MYRGuide> &guide)
{
    MYRScreenNavigator &navigator = MYRScreenNavigator::shared();
    navigator.setGuideToDisplayAfterLogin(guide);
    navigator.hideGuideDetailsViewAndShowLogin();
}

void join(QAbstractButton *button, const std::shared_ptr<MYRGuide> &guide, bool reset)
{
    // A QPointer becomes null if the button is deleted before the service answers, so the callback
    // never touches a dead widget.
    const QPointer<QAbstractButton> pressed(button);
    if (pressed)
        pressed->setEnabled(false);
    // Join sends reset false and StartAgain sends true. The welcome panel and the notification
    // come only after a successful answer.
    MYRAPIAccessor::setOptInValue(true, reset, guide, [pressed](bool success, const WJError &) {
        if (pressed)
            pressed->setEnabled(true);
        if (!success)
            return; // the button can be tried again; nothing else changes
        MYRScreenNavigator::shared().displayGuideWelcome();
        orvio::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(MYRScreenNotifications::kDoneEditingGuides));
    });
}

void perform(QAbstractButton *button, int action, const std::shared_ptr<MYRGuide> &guide,
             const std::function<void()> &goToCurrentDay)
{
    switch (action) {
    case SignIn:
        signIn(guide);
        break;
    case Join:
    case StartAgain:
        // A null guide never reaches join(), so the button is neither disabled nor sent to the
        // service.
        if (guide)
            join(button, guide, action == StartAgain);
        break;
    case GoToCurrentDay:
        if (goToCurrentDay)
            goToCurrentDay();
        break;
    default:
        break;
    }
}

bool userHasSubscription()
{
    const std::shared_ptr<MYRUser> user = MYRUserAccessor::sharedInstance()->user();
    // A missing subscription list and an empty one both count as no subscription, as does having
    // no user at all.
    return user && user->subscriptions() && !user->subscriptions()->isEmpty();
}

} // namespace MYRGuideActions
