#pragma once

#include <functional>
#include <memory>

class MYRGuide;
class QAbstractButton;

// What a guide button does for the guide action codes:
//
// | code | state                          | tap                                   |
// |------|--------------------------------|---------------------------------------|
// | 1    | viewer signed out              | signIn(): log in, then show the guide |
// | 2    | signed in, guide not joined    | join(): join the guide                |
// | 3    | joined, with a current day     | go to the current day (per button)    |
// | 4    | joined, no current day left    | join() with reset: start it again     |
namespace MYRGuideActions {

enum Code { SignIn = 1, Join = 2, GoToCurrentDay = 3, StartAgain = 4 };

// The sign-in road: the guide is shown after the viewer has signed in.
void signIn(const std::shared_ptr<MYRGuide> &guide);

// The join or restart road: `button` is disabled while the service is asked
// to join the guide (`reset` starts it again) and enabled again when it
// answers; on success the welcome panel is shown and
// "NOTIFICATION_DONE_EDITING_GUIDES" posted. A failure only enables the
// button again: nothing is shown and the guide's state stays as it was.
void join(QAbstractButton *button, const std::shared_ptr<MYRGuide> &guide, bool reset);

// What a tap on a guide button with action code `action` does for `guide`:
// sign in, join, start again, or `goToCurrentDay` (which each button decides).
// Joining without a guide does nothing.
void perform(QAbstractButton *button, int action, const std::shared_ptr<MYRGuide> &guide,
             const std::function<void()> &goToCurrentDay);

// Whether the session's user (the stored account summary) holds at least one
// subscription: what the guide buttons that start or play a guide ask.
bool userHasSubscription();

} // namespace MYRGuideActions
