#include "toolkit/periphery/WJChartPieSliceView.h"

#include <QBitmap>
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
    updateMask();
    update();
}

QPainterPath WJChartPieSliceView::sector() const
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal radius = std::min(width() / 2.0, height() / 2.0) - 5 - 2;
    if (radius <= 0)
        return QPainterPath();
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path(centre);
    // Qt's angles grow counter-clockwise on screen; the slice's grow clockwise.
    path.arcTo(circle, -m_start, -(m_end - m_start));
    path.closeSubpath();
    return path;
}

void WJChartPieSliceView::updateMask()
{
    // Every slice covers the whole pie; the mask lets a press through to the
    // slice below unless it lands on this slice's own sector. It reaches one
    // point beyond the sector so that the smoothed edge is still drawn.
    if (size().isEmpty())
        return;
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(QPen(Qt::color1, 2));
    painter.setBrush(Qt::color1);
    painter.drawPath(sector());
    painter.end();
    setMask(mask);
}

void WJChartPieSliceView::resizeEvent(QResizeEvent *event)
{
    WJChartItemView::resizeEvent(event);
    updateMask();
}

void WJChartPieSliceView::paintEvent(QPaintEvent *)
{
    if (!m_color.isValid())
        return;
    const QPainterPath path = sector();
    if (path.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, m_color);
}
