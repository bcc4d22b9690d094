#pragma once

#include "toolkit/periphery/WJChartAbstractView.h"
#include "toolkit/periphery/WJChartTypes.h"

#include <QStringList>

// Axes with labels and grid lines, and over them line, bar (single, grouped,
// stacked; vertical or horizontal) and box-and-whisker charts. Set both axes
// (drawYAxisRange, drawXAxisRange) before drawing; every draw adds to what is
// shown.
class WJChartGraphView : public WJChartAbstractView
{
    Q_OBJECT

public:
    // Pads 20 (x labels) and 30 (y labels), bars 20 thick, the canvas computed.
    explicit WJChartGraphView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    float xLabelPad() const { return m_xLabelPad; }
    void setXLabelPad(float pad) { m_xLabelPad = pad; }
    float yLabelPad() const { return m_yLabelPad; }
    void setYLabelPad(float pad) { m_yLabelPad = pad; }
    float barThickness() const { return m_barThickness; }
    void setBarThickness(float thickness) { m_barThickness = thickness; }

    // The drawing area within the view, from the view's size and the pads.
    // Changing the pads takes effect when this is called again.
    void calculateWJChartBounds();
    QRectF canvas() const { return m_canvas; }
    WJChartRange xRange() const { return m_xRange; }
    WJChartRange yRange() const { return m_yRange; }

    // The axis line, a label per entry (first at the bottom / left) and a grid line per label.
    void drawYAxisRange(const WJChartRange &range, const QStringList &labels);
    void drawXAxisRange(const WJChartRange &range, const QStringList &labels);

    void drawNumberOfPoints(unsigned size, const QPointF *points);
    void drawHBoxAndWhiskerSize(unsigned size, const WJChartBox *boxes);
    void drawVBoxAndWhiskerSize(unsigned size, const WJChartBox *boxes);
    void drawVBarsSize(unsigned size, const QPointF *points);
    void drawHBarsSize(unsigned size, const QPointF *points);
    void drawVMultiBarSize(unsigned size, const QPointF *points);
    void drawHMultiBarSize(unsigned size, const QPointF *points);
    // Stacked bars: the entries carry cumulative values.
    void drawVSegmentedBarSize(unsigned size, const QPointF *points);
    void drawHSegmentedBarSize(unsigned size, const QPointF *points);

    // Positions in the view of a value on each axis.
    float horizontalPosition(float x) const;
    float verticalPosition(float y) const;

protected:
    // White, inset by 2 points, over a soft shadow.
    void paintEvent(QPaintEvent *event) override;

private:
    void drawBars(unsigned size, const QPointF *points, bool vertical, bool grouped);
    void drawBoxes(unsigned size, const WJChartBox *boxes, bool vertical);
    WJChartItemView *addMarker(const QPointF &centre, const QString &valueString);

    float m_xLabelPad = 20;
    float m_yLabelPad = 30;
    float m_barThickness = 20;
    QRectF m_canvas;
    WJChartRange m_xRange;
    WJChartRange m_yRange;
    QImage m_background; // the card and its shadow, for the current size
};
