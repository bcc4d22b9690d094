/*
 * Sizes a label to its text. It measures the text with the label's QFontMetrics in a box that is
 * fixed in one dimension and kUnbounded in the other, then sets only that dimension through
 * WJView.
 */
#include "toolkit/views/WJLabelAdditions.h"

#include "toolkit/views/WJViewFrame.h"

#include <QFontMetrics>
#include <QLabel>

#include <limits>

namespace {

// Large enough for any text, small enough that Qt's rectangle arithmetic
// cannot overflow.
constexpr int kUnbounded = std::numeric_limits<int>::max() / 4;

} // namespace

namespace WJLabel {

void adjustHeightToContent(QLabel *label)
{
    const QString text = label->text();
    int needed = 0;
    if (!text.isEmpty()) {
        // With the width fixed and the height unbounded, TextWordWrap breaks lines at the width,
        // and the height covers every wrapped line.
        const QRect box(0, 0, WJView::width(label), kUnbounded);
        needed = QFontMetrics(label->font()).boundingRect(box, Qt::TextWordWrap, text).height();
    }
    WJView::setHeight(label, needed);
}

void adjustWidthToContent(QLabel *label)
{
    const QString text = label->text();
    int needed = 0;
    if (!text.isEmpty()) {
        const QRect box(0, 0, kUnbounded, WJView::height(label));
        // Flags 0 means no wrapping, so the width is that of the widest line between explicit
        // breaks.
        needed = QFontMetrics(label->font()).boundingRect(box, 0, text).width();
    }
    WJView::setWidth(label, needed);
}

} // namespace WJLabel
