#pragma once

#include "toolkit/periphery/WJChartAbstractView.h"

// A pie chart: one slice view the size of the pie per entry, in the palette's order.
class WJChartPieView : public WJChartAbstractView
{
    Q_OBJECT

public:
    using WJChartAbstractView::WJChartAbstractView;

    // Slices in proportion to the values, together one full turn; a value of
    // 0 or less adds no slice and does not count.
    void drawNumberOfItemsWithValues(unsigned count, const float *values);
    // Slices of fraction x 360 degrees each (fractions from 0 to 1), valued "12.5%".
    void drawNumberOfItemsWithPercentages(unsigned count, const float *percentages);

private:
    void addSlice(float start, float end, qsizetype index, const QString &valueString);
};
