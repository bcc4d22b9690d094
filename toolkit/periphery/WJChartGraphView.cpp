/*
 * Lays out a chart canvas inside the view and adds axes, grid lines, markers, bars and boxes to it
 * as child views. calculateWJChartBounds derives m_canvas from the view size and the pads. The
 * axis calls store the ranges that horizontalPosition and verticalPosition use to map values onto
 * that canvas, so the axes must be drawn before any series. Every bar, box and marker is made by
 * addItem, so each one shows its value in the overlay when pressed, while paintEvent only paints
 * the cached white card behind them.
 */
#include "toolkit/periphery/WJChartGraphView.h"

#include "toolkit/periphery/WJChartItemView.h"
#include "toolkit/periphery/WJChartViewSkin.h"
#include "toolkit/periphery/WJDrawingUtil.h"
#include "toolkit/views/WJViewFade.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr float kMarkerSide = 5;
constexpr qreal kGridAlpha = 0.15;
constexpr qreal kBoxAlpha = 0.4;
const QColor kBoxColor(128, 128, 128);

// Where label `index` of `count` lies along an axis of `length`: evenly from
// 0 to `length`; a lone label at 0.
float labelOffset(qsizetype index, qsizetype count, float length)
{
    // Example: label 2 of 5 on an axis 100 long lies at 50.
    return count > 1 ? float(index) * length / float(count - 1) : 0.0f;
}

} // namespace

WJChartGraphView::WJChartGraphView(const QRect &frame, QWidget *parent) : WJChartAbstractView(frame, parent)
{
    calculateWJChartBounds();
}

void WJChartGraphView::calculateWJChartBounds()
{
    // The left margin is yPad + 7 and the top is yPad / 2 + 7, so for a 300 x 200 view with the
    // default pads the canvas is at x 37, y 22, 241 wide and 156 high.
    m_canvas = QRectF(m_yLabelPad + 2 + 5, m_yLabelPad * 0.5f + 2 + 5,
                      float(width()) - (m_yLabelPad * 1.5f + 4 + 10),
                      float(height()) - (m_xLabelPad * 1.5f + 4 + 10));
}

float WJChartGraphView::horizontalPosition(float x) const
{
    // Scales the fraction of the x range that WJChart::fraction gives for x across the canvas
    // width, starting from the canvas left edge.
    return float(m_canvas.x()) + float(m_canvas.width()) * WJChart::fraction(m_xRange, x);
}

float WJChartGraphView::verticalPosition(float y) const
{
    const float height = float(m_canvas.height());
    // View y grows downwards, so the fraction is measured up from the canvas bottom: fraction 0
    // lands at y + height and fraction 1 at the top edge.
    return float(m_canvas.y()) + height - height * WJChart::fraction(m_yRange, y);
}

void WJChartGraphView::paintEvent(QPaintEvent *)
{
    const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -2);
    // A view 4 points or less across in either direction has no card to draw.
    if (card.isEmpty())
        return;
    // The white card is drawn once into an image with its shadow (blur 4),
    // which spreads 2 points beyond it on each side: the whole view.
    if (m_background.size() != size()) {
        // Runs on the first paint, while m_background is still null, and again after each resize.
        QImage white(card.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        white.fill(Qt::white);
        m_background = WJDrawingUtil::addShadow(white, 4);
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_background);
}

void WJChartGraphView::drawYAxisRange(const WJChartRange &range, const QStringList &labels)
{
    // Every call adds new views without removing earlier ones, and the stored range affects only
    // the series drawn after it.
    m_yRange = range;
    const QRectF c = m_canvas;
    // The axis line is 2 points wide, just left of the canvas, and 2 points taller than the canvas
    // so it meets the x axis line below.
    addImageView(WJDrawingUtil::imageRect(QRectF(0, 0, 2, c.height() + 2), Qt::black), QPointF(c.x() - 2, c.y()));
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // Labels are placed upwards from the canvas bottom, so label 0 sits on the lowest grid
        // line.
        const float y = float(c.y() + c.height()) - labelOffset(i, labels.size(), float(c.height()));
        QLabel *label = WJChartViewSkin::yAxisLabel(this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setText(labels.at(i));
        // Each label is centred at half the y label pad horizontally and on its grid line
        // vertically.
        label->move(WJChart::frameRect(QRectF(m_yLabelPad * 0.5 - label->width() / 2.0, y - label->height() / 2.0, 0, 0))
                        .topLeft());
        label->show();
        // Grid lines start at the axis line and are drawn at 0.15 alpha over the card.
        addImageView(WJDrawingUtil::imageRect(QRectF(0, 0, c.width(), 1), Qt::black), QPointF(c.x() - 2, y),
                     kGridAlpha);
    }
}

void WJChartGraphView::drawXAxisRange(const WJChartRange &range, const QStringList &labels)
{
    m_xRange = range;
    const QRectF c = m_canvas;
    // This is the 2-point line along the canvas bottom edge.
    addImageView(WJDrawingUtil::imageRect(QRectF(0, 0, c.width(), 2), Qt::black), QPointF(c.x(), c.y() + c.height()));
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // Label i's centre and its vertical grid line share this x, which is one point left of the
        // even spacing.
        const float x = float(c.x()) - 1 + labelOffset(i, labels.size(), float(c.width()));
        QLabel *label = WJChartViewSkin::xAxisLabel(this);
        label->setText(labels.at(i));
        // The x labels are centred vertically within the x label pad below the canvas.
        const float centreY = float(c.y() + c.height()) + m_xLabelPad * 0.5f;
        label->move(WJChart::frameRect(QRectF(x - label->width() / 2.0, centreY - label->height() / 2.0, 0, 0))
                        .topLeft());
        label->show();
        addImageView(WJDrawingUtil::imageRect(QRectF(0, 0, 1, c.height()), Qt::black), QPointF(x, c.y()), kGridAlpha);
    }
}

WJChartItemView *WJChartGraphView::addMarker(const QPointF &centre, const QString &valueString)
{
    // Makes a kMarkerSide square centred on the point, in palette colour 0.
    return addItem(QRectF(centre.x() - kMarkerSide / 2, centre.y() - kMarkerSide / 2, kMarkerSide, kMarkerSide),
                   colorAt(0), valueString);
}

void WJChartGraphView::drawNumberOfPoints(unsigned size, const QPointF *points)
{
    // With no points, or no array, nothing is added, not even the line image.
    if (size == 0 || !points)
        return;
    // The line image covers the whole view, is transparent except for the path, and is added at
    // the view's origin.
    QImage line(this->size(), QImage::Format_ARGB32_Premultiplied);
    if (!line.isNull()) {
        line.fill(Qt::transparent);
        // The line is laid out with the origin at the bottom-left corner of the
        // view, y growing upwards, and drawn through a flip into the image.
        QPainterPath path;
        for (unsigned i = 0; i < size; ++i) {
            // Here y grows upwards from the canvas top offset, and the flip below maps it to view
            // row H − y. With the default pads the top and bottom margins are both 22, so fraction
            // 0 lands at H − 22, the canvas bottom, where verticalPosition also places the marker.
            const QPointF p(m_canvas.x() + m_canvas.width() * WJChart::fraction(m_xRange, float(points[i].x())),
                            m_canvas.y() + m_canvas.height() * WJChart::fraction(m_yRange, float(points[i].y())));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        QPainter painter(&line);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, line.height());
        painter.scale(1, -1);
        painter.setPen(QPen(QColor(0, 0, 255), 2));
        painter.drawPath(path);
    }
    // The line is added before the markers, so the markers stay above the half-transparent line
    // and receive the presses.
    addImageView(line, QPointF(0, 0), 0.5);
    for (unsigned i = 0; i < size; ++i) {
        const float x = horizontalPosition(float(points[i].x()));
        const float y = verticalPosition(float(points[i].y()));
        addMarker(QPointF(x, y), WJChart::formatValue(y));
    }
}

void WJChartGraphView::drawBars(unsigned size, const QPointF *points, bool vertical, bool grouped)
{
    if (!points)
        return;
    // Grouped bars sit side by side, centred on their point's x: with 3 bars 20 thick the offset
    // starts at 30, so the left edges are x − 30, x − 10 and x + 10.
    float offset = grouped ? m_barThickness * 0.5f * float(size) : 0.0f;
    for (unsigned i = 0; i < size; ++i) {
        const QPointF &point = points[i];
        if (vertical) {
            const float h = WJChart::fraction(m_yRange, float(point.y())) * float(m_canvas.height());
            // A bar of zero or negative length adds no item, but the offset still moves on, so the
            // other group members keep their slots.
            if (h > 0) {
                const float left = horizontalPosition(float(point.x())) - (grouped ? offset : m_barThickness / 2);
                addItem(QRectF(left, m_canvas.y() + m_canvas.height() - h, m_barThickness, h), colorAt(i),
                        WJChart::formatValue(point.y()));
            }
        } else {
            const float w = WJChart::fraction(m_xRange, float(point.x())) * float(m_canvas.width());
            if (w > 0) {
                const float top = verticalPosition(float(point.y())) - (grouped ? offset : m_barThickness / 2);
                addItem(QRectF(m_canvas.x(), top, w, m_barThickness), colorAt(i), WJChart::formatValue(point.x()));
            }
        }
        // The offset is decremented after every entry, whether or not a bar was drawn.
        offset -= m_barThickness;
    }
}

void WJChartGraphView::drawVBarsSize(unsigned size, const QPointF *points)
{
    drawBars(size, points, true, false);
}

void WJChartGraphView::drawHBarsSize(unsigned size, const QPointF *points)
{
    drawBars(size, points, false, false);
}

void WJChartGraphView::drawVMultiBarSize(unsigned size, const QPointF *points)
{
    drawBars(size, points, true, true);
}

void WJChartGraphView::drawHMultiBarSize(unsigned size, const QPointF *points)
{
    drawBars(size, points, false, true);
}

void WJChartGraphView::drawVSegmentedBarSize(unsigned size, const QPointF *points)
{
    if (!points)
        return;
    // Stacking starts at the bottom of the y range, and each drawn segment spans from the previous
    // drawn value to this one.
    float base = m_yRange.min;
    float total = 0;
    for (unsigned i = 0; i < size; ++i) {
        const float y = float(points[i].y());
        // Example: with a range of 0 to 50, a canvas 100 high and values 10 then 25, the heights
        // are 20 and 30, with tops at bottom − 20 and bottom − 50.
        const float h = (WJChart::fraction(m_yRange, y) - WJChart::fraction(m_yRange, base)) * float(m_canvas.height());
        // A value that is not above the last drawn one is skipped and leaves base unchanged.
        if (h <= 0)
            continue;
        // The total grows before the item is placed, because the top is measured up from the
        // canvas bottom by the running total.
        total += h;
        addItem(QRectF(horizontalPosition(float(points[i].x())) - m_barThickness / 2,
                       m_canvas.y() + m_canvas.height() - total, m_barThickness, h),
                colorAt(i), WJChart::formatValue(y));
        base = y;
    }
}

void WJChartGraphView::drawHSegmentedBarSize(unsigned size, const QPointF *points)
{
    if (!points)
        return;
    float base = m_xRange.min;
    float total = 0;
    for (unsigned i = 0; i < size; ++i) {
        const float x = float(points[i].x());
        const float w = (WJChart::fraction(m_xRange, x) - WJChart::fraction(m_xRange, base)) * float(m_canvas.width());
        if (w <= 0)
            continue;
        addItem(QRectF(m_canvas.x() + total, verticalPosition(float(points[i].y())) - m_barThickness / 2, w,
                       m_barThickness),
                colorAt(i), WJChart::formatValue(x));
        // The total grows after the item is placed, because segments extend rightwards from the
        // canvas left edge by the total so far.
        total += w;
        base = x;
    }
}

void WJChartGraphView::drawBoxes(unsigned size, const WJChartBox *boxes, bool vertical)
{
    if (!boxes)
        return;
    for (unsigned i = 0; i < size; ++i) {
        const WJChartBox &box = boxes[i];
        const QPointF centre(horizontalPosition(float(box.point.x())), verticalPosition(float(box.point.y())));
        // The value shown is the box point's coordinate along the direction in which the box
        // extends.
        const QString value = WJChart::formatValue(vertical ? box.point.y() : box.point.x());
        WJChartItemView *boxItem = nullptr;
        if (vertical) {
            const float h = (WJChart::fraction(m_yRange, box.range.max) - WJChart::fraction(m_yRange, box.range.min))
                            * float(m_canvas.height());
            if (h > 0) {
                // The box top is the position of the range maximum, measured down from the canvas
                // top.
                const float top =
                    float(m_canvas.y()) + float(m_canvas.height()) * (1.0f - WJChart::fraction(m_yRange, box.range.max));
                boxItem = addItem(QRectF(centre.x() - m_barThickness / 2, top, m_barThickness, h), kBoxColor, value);
            }
        } else {
            const float w = (WJChart::fraction(m_xRange, box.range.max) - WJChart::fraction(m_xRange, box.range.min))
                            * float(m_canvas.width());
            if (w > 0)
                boxItem = addItem(QRectF(horizontalPosition(box.range.min), centre.y() - m_barThickness / 2, w,
                                         m_barThickness),
                                  kBoxColor, value);
        }
        // Only boxes of positive length exist to be dimmed, and the marker is added after the box,
        // so it stays on top and takes presses at the centre.
        if (boxItem)
            WJView::setAlpha(boxItem, kBoxAlpha);
        addMarker(centre, value);
    }
}

void WJChartGraphView::drawHBoxAndWhiskerSize(unsigned size, const WJChartBox *boxes)
{
    drawBoxes(size, boxes, false);
}

void WJChartGraphView::drawVBoxAndWhiskerSize(unsigned size, const WJChartBox *boxes)
{
    drawBoxes(size, boxes, true);
}
