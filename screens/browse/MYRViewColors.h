#pragma once

#include <QColor>

class QWidget;

// Colours of the cells, set through palettes rather than style sheets: cells
// are made often while the viewer scrolls, and a style sheet doubles the cost
// of making one.
namespace MYRViewColors {

// The view paints its background in `color`.
void setBackgroundColor(QWidget *view, const QColor &color);
// The view's text (a label's) is drawn in `color`.
void setTextColor(QWidget *view, const QColor &color);

} // namespace MYRViewColors
