#include "toolkit/periphery/WJChartPieSliceView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

WJChartPieSliceView::WJChartPieSliceView(const QRect &frame, QWidget *parent) : WJChartItemView(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
}

void WJChartPieSliceView::degreesStart(float start, float end, const QColor &color)
{
    m_start = start;
    m_end = end;
    m_color = color;
    update();
}

void WJChartPieSliceView::paintEvent(QPaintEvent *)
{
    if (!m_color.isValid())
        return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal radius = std::min(width() / 2.0, height() / 2.0) - 5 - 2;
    if (radius <= 0)
        return;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath sector(centre);
    // Qt's angles grow counter-clockwise on screen; the slice's grow clockwise.
    sector.arcTo(circle, -m_start, -(m_end - m_start));
    sector.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(sector, m_color);
}
