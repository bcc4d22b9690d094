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

} // namespace MYRViewColors
