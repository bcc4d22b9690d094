#pragma once

#include <QString>

class QAbstractButton;

// Button looks. Images are application-bundle images (orvio::Bundle, ":/bundle/<name>").
//
// A skin draws its stretched image under the button's own painting and sets
// the button's style sheet to draw no background or frame of its own; a new
// skin replaces the previous one.
namespace WJButtonUtil {

// Alpha 0.2, and taps pass through the button to what lies below.
void disableButton(QAbstractButton *button);
// Alpha 1, and the button takes taps again.
void enableButton(QAbstractButton *button);
// Background "normalBttn.png", and "highlightBttn.png" while pressed, both
// stretched around a left cap of 7 and a top cap of 22 points.
void skinButton(QAbstractButton *button);
// Background "greenBttn.png" stretched around a left cap of 6 and a top cap of 18 points.
void skinGreenButton(QAbstractButton *button);
// The button's image: `normalImage`, and `highlightImage` while pressed when
// that name is given (otherwise the normal image stays while pressed).
void labelButton(QAbstractButton *button, const QString &normalImage, const QString &highlightImage = QString());

} // namespace WJButtonUtil
