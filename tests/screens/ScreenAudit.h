#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What a viewer can read of a window: every shown label and button with a
// text in `root` (the window when null; `root` itself included), checked as drawn.
//
// - The text fits its widget: its width (and height) measured with the
//   widget's font against the rect the widget draws its text in (a label's
//   contents, a button's contents less its icon). A text elided on purpose
//   (it holds "…") passes.
// - The widget lies inside the window. Clipping by a scroll area's viewport
//   is scrolling and passes; clipping by any other parent cuts the text.
// - No two text widgets overlap.
// - The text has a contrast of 3:1 or more against the pixels under it: the
//   window is grabbed with and without the text, and the most changed pixel
//   is compared with the one under it.
//
// Widgets at alpha 0 (or under a parent at alpha 0) and widgets outside the
// window altogether (parked off screen) are not seen and not checked.
namespace ScreenAudit {

// The findings, one readable line each ("titleLabel 'HATHA': text 310 wide in 300"); empty when all is well.
QStringList audit(QWidget *window, QWidget *root = nullptr);

// The widget's rect in `window`'s coordinates, cut to what its parents show.
QRect visibleRect(const QWidget *widget, const QWidget *window);

} // namespace ScreenAudit
