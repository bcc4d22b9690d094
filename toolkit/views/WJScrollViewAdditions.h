#pragma once

#include <QtGlobal>

class QScrollArea;

// The content size of a scroll area is the size of its content widget
// (QScrollArea::widget(), with widgetResizable off). These set one dimension
// and keep the other; nothing when the area has no content widget.
namespace WJScrollView {

void setContentHeight(QScrollArea *scrollView, qreal height);
void setContentWidth(QScrollArea *scrollView, qreal width);

} // namespace WJScrollView
