#include "toolkit/periphery/WJChartPieView.h"

#include "toolkit/periphery/WJChartPieSliceView.h"

void WJChartPieView::addSlice(float start, float end, qsizetype index, const QString &valueString)
{
    auto *slice = new WJChartPieSliceView(QRect(QPoint(0, 0), size()), this);
    slice->degreesStart(start, end, colorAt(index));
    slice->setValueString(valueString);
    wireItem(slice);
    slice->show();
}

void WJChartPieView::drawNumberOfItemsWithValues(unsigned count, const float *values)
{
    if (!values)
        return;
    // Only the values that get a slice count: with a negative value in the
    // total the slices would run past a full turn (or to no angle at all).
    float total = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (values[i] > 0)
            total += values[i];
    }
    float start = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (values[i] <= 0)
            continue;
        const float end = start + values[i] / total * 360.0f;
        addSlice(start, end, i, QString());
        start = end;
    }
}

void WJChartPieView::drawNumberOfItemsWithPercentages(unsigned count, const float *percentages)
{
    if (!percentages)
        return;
    float start = 0;
    for (unsigned i = 0; i < count; ++i) {
        const float end = start + percentages[i] * 360.0f;
        addSlice(start, end, i, QString::asprintf("%.1f%%", double(percentages[i]) * 100.0));
        start = end;
    }
}
