#pragma once

#include <QColor>

class QAbstractButton;
class QWidget;

// The mark of the keyboard focus on buttons. Forms and code style their
// buttons in many ways (flat, style sheets without a frame, stretched skins,
// clear buttons over rows) and the platform style draws no focus frame on
// most of them, so the mark is drawn by the shell itself: a ring around the
// focused button (a white line outside a 2-pixel line of the link colour,
// seen on light and dark backgrounds alike), just outside its edges so that
// it covers nothing the button paints. It shows while a button has the
// focus when the focus came from Tab or a shortcut, or from any other move
// (a new screen, the window becoming active) while the viewer uses the
// keyboard; never for a click, and it goes at the next press of the
// pointer anywhere (the focus stays where it is).
namespace MYRFocusMark {

// Installs the mark for the whole application; later calls do nothing.
void install();

// The ring's colours.
QColor innerColor();
QColor outerColor();

// The ring's widget when it is on `button` and showing; nullptr otherwise.
QWidget *markOn(const QAbstractButton *button);

} // namespace MYRFocusMark
