/*
 * Builds both kinds of axis label from one recipe, so they differ only in size and alignment: each
 * is a new child of the owner with a 10-pixel font and a fixed dark text colour set through the
 * label's palette.
 */
#include "toolkit/periphery/WJChartViewSkin.h"

#include <QLabel>

namespace WJChartViewSkin {

namespace {

QLabel *skinLabel(QWidget *owner, const QSize &size, Qt::Alignment alignment)
{
    auto *label = new QLabel(owner);
    label->resize(size);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(10);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    label->setPalette(palette);
    return label;
}

} // namespace

QLabel *yAxisLabel(QWidget *owner)
{
    return skinLabel(owner, QSize(30, 16), Qt::AlignRight | Qt::AlignVCenter);
}

QLabel *xAxisLabel(QWidget *owner)
{
    return skinLabel(owner, QSize(40, 16), Qt::AlignCenter);
}

} // namespace WJChartViewSkin
