#pragma once

#include "toolkit/periphery/WJChartItemView.h"

#include <QColor>
#include <QPainterPath>

// One slice of a pie: the sector from its start to its end angle (degrees,
// growing clockwise on screen from the 3 o'clock direction), centred in the
// view, in its colour. Draws nothing until it has a colour. Presses outside
// its sector pass to the slice below, so a touch shows the value of the slice
// under the finger.
class WJChartPieSliceView : public WJChartItemView
{
    Q_OBJECT

public:
    explicit WJChartPieSliceView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    // Stores the angles and the colour and asks for a redraw.
    void degreesStart(float start, float end, const QColor &color);

    float startDegrees() const { return m_start; }
    float endDegrees() const { return m_end; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPainterPath sector() const;
    void updateMask();

    float m_start = 0;
    float m_end = 0;
    QColor m_color;
};
