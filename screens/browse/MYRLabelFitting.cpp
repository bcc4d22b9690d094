/*
 * Fits a label's height to its text, capped at a maximum so long text never makes it taller than
 * allowed.
 */
#include "screens/browse/MYRLabelFitting.h"

#include "toolkit/views/WJLabelAdditions.h"
#include "toolkit/views/WJViewFrame.h"

#include <QLabel>

namespace MYRLabelFitting {

void fitHeight(QLabel *label, int maxHeight)
{
    if (!label)
        return;
    WJLabel::adjustHeightToContent(label);
    if (WJView::height(label) > maxHeight)
        WJView::setHeight(label, maxHeight);
}

void fitHeightWithinFrame(QLabel *label)
{
    // The current height is the cap, so the label can only shrink.
    if (label)
        fitHeight(label, WJView::height(label));
}

} // namespace MYRLabelFitting
