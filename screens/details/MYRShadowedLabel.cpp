/*
 * Paints the label's text on one line twice: first in the shadow colour shifted by the offset,
 * then in the palette's foreground colour on top, inside the contents rect less the margin and
 * with the label's alignment.
 */
#include "screens/details/MYRShadowedLabel.h"

#include <QPainter>

MYRShadowedLabel::MYRShadowedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void MYRShadowedLabel::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}

void MYRShadowedLabel::setShadowOffset(const QPoint &offset)
{
    m_shadowOffset = offset;
    update();
}

void MYRShadowedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = int(alignment()) | Qt::TextSingleLine;
    painter.setPen(m_shadowColor);
    painter.drawText(room.translated(m_shadowOffset), flags, text());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(room, flags, text());
}
