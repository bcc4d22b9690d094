#include "toolkit/periphery/WJChartItemView.h"

#include <QMouseEvent>
#include <QPainter>

WJChartItemView::WJChartItemView(QWidget *parent) : QAbstractButton(parent) {}

void WJChartItemView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void WJChartItemView::mousePressEvent(QMouseEvent *event)
{
    // A double click arrives as its own event: only a single press moves the point.
    if (event->button() == Qt::LeftButton)
        m_touchPoint = event->position();
    QAbstractButton::mousePressEvent(event);
}

void WJChartItemView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    const QPointF origin((width() - m_image.width()) / 2.0, (height() - m_image.height()) / 2.0);
    painter.drawImage(origin, m_image);
}
