#pragma once

#include "toolkit/periphery/WJChartAbstractView.h"

#include <QStringList>

// The legend of a chart: a coloured square and a label per entry, in columns
// filled left to right, then row after row.
class WJChartLegendView : public WJChartAbstractView
{
    Q_OBJECT

public:
    // Padding 5, markers 15 points square.
    explicit WJChartLegendView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    int padding() const { return m_padding; }
    void setPadding(int padding) { m_padding = padding; }
    int markerSize() const { return m_markerSize; }
    void setMarkerSize(int markerSize) { m_markerSize = markerSize; }

    // Entry i gets colour i. Fewer than one column counts as one.
    void drawLabels(const QStringList &labels, int columns);

private:
    int m_padding = 5;
    int m_markerSize = 15;
};
