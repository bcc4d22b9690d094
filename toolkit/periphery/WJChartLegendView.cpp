/*
 * Lays out a legend as child views: for each label, a palette-coloured square with a text label
 * beside it, placed in cells whose width is the view width divided by the column count.
 */
#include "toolkit/periphery/WJChartLegendView.h"

#include "toolkit/periphery/WJChartViewSkin.h"
#include "toolkit/periphery/WJDrawingUtil.h"

#include <QLabel>

#include <algorithm>

WJChartLegendView::WJChartLegendView(const QRect &frame, QWidget *parent) : WJChartAbstractView(frame, parent) {}

void WJChartLegendView::drawLabels(const QStringList &labels, int columns)
{
    const int columnCount = std::max(1, columns);
    const float columnWidth = float(width()) / float(columnCount);
    // This is the room left in a column after the marker and a padding on each side of the label,
    // clamped at 0 below; for a 300-wide view with two columns it is 150 − 15 − 10 = 125.
    const float labelWidth = columnWidth - float(m_markerSize) - 2.0f * float(m_padding);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const int column = int(i % columnCount);
        // Rows step by marker size plus padding: with two columns, entry 3 is in column 1 of row
        // 1, with its top at 20.
        const float rowTop = float(i / columnCount) * float(m_markerSize + m_padding);
        const QPointF marker(columnWidth * float(column), rowTop);
        addImageView(WJDrawingUtil::imageRect(QRectF(0, 0, m_markerSize, m_markerSize), colorAt(i)), marker);

        QLabel *label = WJChartViewSkin::yAxisLabel(this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setText(labels.at(i));
        // The label height stays as the skin made it, and the label is centred vertically on its
        // marker.
        const QRectF frame(marker.x() + m_markerSize + m_padding,
                           rowTop + (m_markerSize - label->height()) / 2.0, std::max(0.0f, labelWidth),
                           label->height());
        label->setGeometry(WJChart::frameRect(frame));
        label->show();
    }
}
