#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QLabel;
class WJChartItemView;
#include "toolkit/periphery/WJChartOverlayView.h"

// Base of the chart views: the palette, the items wired to the touch overlay,
// and the helpers that add items and images.
//
// Qt clips children to their parent, so an overlay raised near the top edge is
// cut there; give the chart room above its first row of items if that matters.
class WJChartAbstractView : public QWidget
{
    Q_OBJECT

public:
    // Clear background, no overlay, the default palette; `frame` becomes the geometry.
    explicit WJChartAbstractView(const QRect &frame = QRect(), QWidget *parent = nullptr);
    ~WJChartAbstractView() override;

    // The eleven colours every chart starts with.
    static QList<QColor> defaultColors();

    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors) { m_colors = colors; }
    WJChartOverlayView *overlay() const { return m_overlay; }
    void setOverlay(WJChartOverlayView *overlay) { m_overlay = overlay; }

    // Colour `index` of the palette; past its end the palette starts over
    // (black for an empty palette).
    QColor colorAt(qsizetype index) const;

    // Shows the overlay over `sender`'s touch point, raised by 50 points,
    // with its value; nothing when an overlay is already shown.
    void onTouchDown(WJChartItemView *sender);
    // Removes the overlay.
    void onTouchUp();

protected:
    // A new item: a button of `frame` showing a rectangle image of its size in
    // `color`, with `valueString`, wired to the overlay, added and shown.
    WJChartItemView *addItem(const QRectF &frame, const QColor &color, const QString &valueString);
    // Wires `item` to the overlay (press down: show; release inside: remove).
    void wireItem(WJChartItemView *item);
    // An image view showing `image` at its size at `origin`, at `alpha`.
    QLabel *addImageView(const QImage &image, const QPointF &origin, qreal alpha = 1.0);

private:
    QList<QColor> m_colors;
    QPointer<WJChartOverlayView> m_overlay;
};

namespace WJChart {
// "%.1f" of `value`.
QString formatValue(double value);
// Rounds a frame to whole points the way the views take it.
QRect frameRect(const QRectF &frame);
} // namespace WJChart
