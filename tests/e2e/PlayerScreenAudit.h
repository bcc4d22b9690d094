#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>

class QWidget;

// What a viewer can read of the player's controls, judged on the screen's own
// pixels of the window (the X server's picture, the video included): every
// visible label, button and slider of the controls lies inside the window,
// its text fits its rect in its font, it stands out from the pixels around it
// (contrast of at least 3:1), and no two of them overlap.
namespace PlayerScreenAudit {

// The window's pixels as the screen shows them.
QImage grab(QWidget *window);

// WCAG contrast ratio of two colours (1 to 21).
double contrast(const QColor &a, const QColor &b);

// The problems found among the visible controls under `controls` (empty: none).
QStringList audit(QWidget *window, QWidget *controls, const QImage &screen);

// The bounding box of the pixels in `area` of `screen` that are near white
// (every channel at least 200); empty when there are none.
QRect whiteMarkIn(const QImage &screen, const QRect &area);

// The mean relative luminance (0 to 1) of the pixels of `area`.
double meanLuminance(const QImage &screen, const QRect &area);

} // namespace PlayerScreenAudit
