/*
 * Stores the colour and schedules a repaint; each paint fills the whole widget rectangle with that
 * colour.
 */
#include "screens/browse/MYRColorView.h"

#include <QPainter>

MYRColorView::MYRColorView(QWidget *parent) : QWidget(parent) {}

void MYRColorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void MYRColorView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_color);
}
