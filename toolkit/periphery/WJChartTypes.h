#pragma once

#include <QPointF>

// Values the charts are drawn from. A point is the plain QPointF (x, y).

// A range of values on one axis.
struct WJChartRange
{
    float min = 0;
    float max = 0;
};

// One box of a box-and-whisker chart: the marker at `point`, the box over `range`.
struct WJChartBox
{
    QPointF point;
    WJChartRange range;
};

namespace WJChart {

// Where `value` lies in `range`, 0 at min and 1 at max. A range of no width
// gives 0, so nothing is drawn from it rather than an infinite frame.
inline float fraction(const WJChartRange &range, float value)
{
    const float width = range.max - range.min;
    return width == 0.0f ? 0.0f : (value - range.min) / width;
}

} // namespace WJChart
