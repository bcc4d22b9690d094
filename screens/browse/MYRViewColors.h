#pragma once

#include <QColor>

class QWidget;

// Colours given through palettes. The screens' forms carry no style sheets:
// a style sheet restyles every view below it, cells included, which doubles
// the cost of making a cell and overrides the palettes and colours below it.
namespace MYRViewColors {

// The light grey behind the browsing screens: red, green and blue 245.
QColor screenBackgroundColor();

// The view fills its background with `color`.
void setBackgroundColor(QWidget *view, const QColor &color);
// The view draws its text (a label's, a button's) in `color`.
void setTextColor(QWidget *view, const QColor &color);

// The least a text must stand out from what is under it: 3 to 1.
constexpr double kReadableContrast = 3.0;
// The contrast ratio of two colours, from 1 (the same) to 21 (black and white),
// by their relative luminance.
double contrastRatio(const QColor &a, const QColor &b);
// `text` when it stands out `ratio` to 1 from `background`; otherwise the
// nearest shade of it that does, mixed towards black on a light background
// and towards white on a dark one. The screens' colours (the tint, the
// greys) stay the design's and are only darkened where text would be hard
// to read on them.
QColor readableTextColor(const QColor &text, const QColor &background, double ratio = kReadableContrast);

} // namespace MYRViewColors
