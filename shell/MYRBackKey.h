#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

// The Escape key of the window: a desktop has no back gesture, so Escape does
// what the close or back control of the front-most screen does. A screen
// registers that control once, in one line:
//
//     MYRBackKey::registerControl(closeButton, this);
//
// On Escape the window (MYRWindow) clicks the control of the front-most
// registered screen that shows: the control and its screen visible, on screen
// (not slid out of the window or clipped away), enabled. Front-most: a screen
// inside another (a settings sub-page in its panel, a popup over the player's
// controls) is in front of it; otherwise the one painted later (the later
// sibling where their ancestors part) is. A destroyed control or screen simply
// drops out.
namespace MYRBackKey {

// `control` closes `screen` or goes back from it; `screen` defaults to the
// control's own parent.
void registerControl(QAbstractButton *control, QWidget *screen = nullptr);

// For a screen that is made again from time to time: `screen` is asked for it
// at each Escape (nullptr: none now), and its control is its descendant button
// named `controlName`. With `whileControlHidden` the control counts whenever
// its screen shows, also while the control itself is out of sight (the
// player's close button on a bar that has slid away: Escape still closes
// the player, and never reaches the screen under it).
void registerScreen(std::function<QWidget *()> screen, const QString &controlName, bool whileControlHidden = false);

// The control Escape would click in `window` now; nullptr when none shows.
QAbstractButton *frontMostControl(const QWidget *window);

// Clicks frontMostControl(window); false when there was none.
bool escape(const QWidget *window);

} // namespace MYRBackKey
