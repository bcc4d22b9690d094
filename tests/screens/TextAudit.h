#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QWidget;

// What a viewer can read of the texts in a window, checked on its pixels and
// geometry rather than on the texts' values. Every label and button with a
// text that is seen (shown, and the front-most widget at the centre of its
// visible part) is checked:
// - its text fits its rect in its font (QFontMetrics; a text with "…" was
//   elided on purpose and may be cut);
// - it lies inside the window and is not cut by a parent (a scroll area's
//   viewport may cut it: that is scrolling);
// - no two seen texts overlap;
// - the text stands out from the pixels under it by a contrast ratio of at
//   least 3:1 (the strongest pixel of its text rect against the most common
//   one, in relative luminance), when the whole text shows.
// Each fault is one line naming the widget; an empty list means none. The
// texts inside `skip` (a view someone else answers for) are not checked,
// though they still cover what is under them.
namespace TextAudit {

QStringList faults(QWidget *window, const QWidget *skip = nullptr);

// The labels and buttons with a text that a viewer sees in `window`, as above.
QList<QWidget *> seenTexts(QWidget *window);

// The parts of the checks, for tests of one control.
// The width (and height) a button's text and icon need inside its contents rect, and that rect.
QSize neededSize(const QAbstractButton *button);
QRect contentsRect(const QAbstractButton *button);
// The rect a label's text takes, laid out as the label lays it out, in the label's coordinates.
QRect textRect(const QLabel *label);
// The contrast ratio of the strongest pixel of `area` against its most common colour.
double contrast(const QImage &image, const QRect &area);

} // namespace TextAudit
