/*
 * Resizes a scroll area's content widget along one axis through WJViewFrame, which rounds to whole
 * points; an area without content is left alone.
 */
#include "toolkit/views/WJScrollViewAdditions.h"

#include "toolkit/views/WJViewFrame.h"

#include <QScrollArea>

namespace WJScrollView {

void setContentHeight(QScrollArea *scrollView, qreal height)
{
    if (QWidget *content = scrollView->widget())
        WJView::setHeight(content, height);
}

void setContentWidth(QScrollArea *scrollView, qreal width)
{
    if (QWidget *content = scrollView->widget())
        WJView::setWidth(content, width);
}

} // namespace WJScrollView
