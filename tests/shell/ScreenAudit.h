#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

// What a viewer sees of the labels and buttons of one screen, read from the
// real window: for every visible label and button with text under `root`,
//   - its text fits the rect it is drawn in (wrapped text too), or ends in "…";
//   - the text lies inside the window and inside every parent that clips it
//     (and an image label lies there whole);
//   - no two texts overlap;
//   - the drawn text has a contrast of at least 3:1 against the pixels under
//     it (the window grabbed with and without the text).
// A widget in a scroll view is scrolled into view first, as a viewer would.
// Each finding is one line naming the widget; empty when everything holds.
namespace ScreenAudit {

QStringList audit(QWidget *window, QWidget *root);

// The WCAG contrast ratio of two colours (1 to 21).
double contrast(const QColor &a, const QColor &b);

} // namespace ScreenAudit
