#pragma once

class QLabel;
class QWidget;

// The labels of the charts' axes and legends, a fresh one per label, made a
// child of `owner`: small dark text on no background, sized for short values.
namespace WJChartViewSkin {

// The label of the y axis and of the legend entries (30 x 16 points, right-aligned).
QLabel *yAxisLabel(QWidget *owner);
// The label of the x axis (40 x 16 points, centred).
QLabel *xAxisLabel(QWidget *owner);

} // namespace WJChartViewSkin
