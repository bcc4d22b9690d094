/*
 * Collects what one widget paints, sorted into five transparent layers held by PaintedInk. The
 * constructor sizes the layers and the widget's rectangle in layer coordinates first, then renders
 * the widget into an InkDevice, because InkPaintEngine writes into those members while render()
 * runs. The engine keeps the painter state that updateState() hands it and replays each drawing
 * call with a real QPainter onto the chosen layer, shifted by the layer origin. The painter's clip
 * is applied only to the shown-text layer. paintedAlphas(), inkRect() and alphaBounds() read the
 * filled layers afterwards.
 */
#include "tests/support/PaintedInk.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>

// Draws the text items into the text layer (and, within the painter's clip,
// into the shown-text layer), the pixmaps and images into the pictures layer
// filled shapes over the whole widget into the backgrounds layer and every
// other drawing into the fills layer, with the painter's
// transform, pen, brush and opacity (and not its clip). Claims every
// feature, so the painter hands it its calls as they are (no emulation
// through other calls).
class InkPaintEngine final : public QPaintEngine
{
public:
    // m_shift moves engine coordinates onto layer pixels, so the PaintedInk must already hold its
    // layer origin here. With the default area and a margin of 4, the origin is (-4, -4), m_shift
    // translates by (+4, +4), and widget point (0, 0) lands on layer pixel (4, 4).
    explicit InkPaintEngine(PaintedInk &ink)
        : QPaintEngine(QPaintEngine::AllFeatures), m_ink(ink),
          m_shift(QTransform::fromTranslate(-ink.layerOrigin().x(), -ink.layerOrigin().y()))
    {
    }

    // No device state to open or close: each draw call opens its own QPainter on a layer that
    // PaintedInk owns.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the parts flagged dirty are copied; every other member keeps its last value, so pen,
    // brush and the rest carry over between draw calls until the painter changes them.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush)
            m_brush = state.brush();
        if (state.state() & QPaintEngine::DirtyBrushOrigin)
            m_brushOrigin = state.brushOrigin();
        if (state.state() & QPaintEngine::DirtyOpacity)
            m_opacity = state.opacity();
        // The clip, kept in the device's coordinates (as the transform maps it when it is set).
        if (state.state() & QPaintEngine::DirtyClipEnabled)
            m_clipEnabled = state.isClipEnabled();
        // A region and a path are merged into one path and mapped by the transform current at this
        // moment, so a later change of transform does not move a clip already set. An intersection
        // with no earlier clip simply takes the new area.
        if (state.state() & (QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipPath)) {
            QPainterPath area;
            if (state.state() & QPaintEngine::DirtyClipRegion)
                area.addRegion(state.clipRegion());
            else
                area = state.clipPath();
            area = m_transform.map(area);
            switch (state.clipOperation()) {
            case Qt::NoClip:
                m_clip.reset();
                break;
            case Qt::ReplaceClip:
                m_clip = area;
                m_clipEnabled = true;
                break;
            case Qt::IntersectClip:
                m_clip = m_clip ? m_clip->intersected(area) : area;
                m_clipEnabled = true;
                break;
            }
        }
    }

    void drawTextItem(const QPointF &point, const QTextItem &item) override
    {
        // The text goes to both layers: unclipped into text, and clipped into shownText. The clip
        // is kept in device coordinates, so it needs only m_shift and not the transform. If the
        // clip is enabled but no area was ever recorded, shownText is drawn unclipped as well.
        for (QImage *layer : {&m_ink.m_text, &m_ink.m_shownText}) {
            QPainter painter(layer);
            if (layer == &m_ink.m_shownText && m_clipEnabled && m_clip)
                painter.setClipPath(m_shift.map(*m_clip));
            prepare(painter);
            painter.setPen(m_pen);
            painter.drawTextItem(point, item);
        }
        // The last text item drawn wins. Its alpha is scaled by the opacity: a pen alpha of 0.5
        // under opacity 0.5 gives 0.25.
        QColor colour = m_pen.color();
        colour.setAlphaF(colour.alphaF() * m_opacity);
        m_ink.m_textColour = colour;
        // The box hangs from the baseline point. With point (10, 20), ascent 12, descent 4 and
        // width 30 it is (10, 8, 30 by 16) before the painter's transform. It is mapped without
        // m_shift and is not clipped.
        const QRectF box(point.x(), point.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        m_ink.m_textBoxes.append(m_transform.mapRect(box).toAlignedRect());
    }

    // Pixmaps and images take no pen or brush, only the transform and opacity from prepare().
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        QPainter painter(&m_ink.m_pictures);
        prepare(painter);
        painter.drawPixmap(target, pixmap, source);
    }

    void drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        QPainter painter(&m_ink.m_pictures);
        prepare(painter);
        painter.drawImage(target, image, source, flags);
    }

    // Backgrounds, frames and marks.
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override
    {
        // The target rectangle serves as the bounds, so a tiled pixmap spanning the whole widget
        // counts as a background.
        fill([&](QPainter &painter) { painter.drawTiledPixmap(rect, pixmap, offset); }, rect);
    }
    void drawRects(const QRect *rects, int count) override
    {
        // A null QRectF united with a rectangle gives that rectangle, so the bounds are the union
        // of all the rects. With count 0 they stay null, and the call lands in fills.
        QRectF bounds;
        for (int i = 0; i < count; ++i)
            bounds |= QRectF(rects[i]);
        fill([&](QPainter &painter) { painter.drawRects(rects, count); }, bounds);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        QRectF bounds;
        for (int i = 0; i < count; ++i)
            bounds |= rects[i];
        fill([&](QPainter &painter) { painter.drawRects(rects, count); }, bounds);
    }
    // Lines, points and ellipses pass no bounds, so they always go to fills, even an ellipse as
    // large as the widget.
    void drawLines(const QLine *lines, int count) override
    {
        fill([&](QPainter &painter) { painter.drawLines(lines, count); });
    }
    void drawLines(const QLineF *lines, int count) override
    {
        fill([&](QPainter &painter) { painter.drawLines(lines, count); });
    }
    void drawEllipse(const QRectF &rect) override
    {
        fill([&](QPainter &painter) { painter.drawEllipse(rect); });
    }
    void drawEllipse(const QRect &rect) override
    {
        fill([&](QPainter &painter) { painter.drawEllipse(rect); });
    }
    void drawPath(const QPainterPath &path) override
    {
        fill([&](QPainter &painter) { painter.drawPath(path); }, path.boundingRect());
    }
    void drawPoints(const QPointF *points, int count) override
    {
        fill([&](QPainter &painter) { painter.drawPoints(points, count); });
    }
    void drawPoints(const QPoint *points, int count) override
    {
        fill([&](QPainter &painter) { painter.drawPoints(points, count); });
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        // A polyline encloses nothing, so its bounds stay null. A polygon's bounds are the
        // bounding rectangle of its points.
        const QRectF bounds = mode == PolylineMode ? QRectF() : QPolygonF(QList<QPointF>(points, points + count)).boundingRect();
        fill([&](QPainter &painter) { drawPolygonAs(painter, points, count, mode); }, bounds);
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        const QRectF bounds = mode == PolylineMode ? QRectF() : QRectF(QPolygon(QList<QPoint>(points, points + count)).boundingRect());
        fill([&](QPainter &painter) { drawPolygonAs(painter, points, count, mode); }, bounds);
    }

private:
    // Any mode other than polyline or winding, convex mode included, is drawn with the odd-even
    // fill rule.
    template <typename Point>
    static void drawPolygonAs(QPainter &painter, const Point *points, int count, PolygonDrawMode mode)
    {
        if (mode == PolylineMode)
            painter.drawPolyline(points, count);
        else
            painter.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }

    // `bounds`: what a filled shape covers (null for lines and points); a
    // filled shape over the whole widget is its background.
    void fill(const std::function<void(QPainter &)> &draw, const QRectF &bounds = QRectF()) const
    {
        // A drawing is a background only when it has bounds, a brush, and a mapped bounding
        // rectangle that, grown by one pixel on each side, contains the whole widget. For a 100 by
        // 30 widget with margin 4, m_widgetRect is (4, 4, 100 by 30). A fill of (0, 0, 100 by 30)
        // maps to the same rectangle, grows to (3, 3, 102 by 34) and qualifies.
        const bool background =
            !bounds.isNull() && m_brush.style() != Qt::NoBrush &&
            (m_transform * m_shift).mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1).contains(m_ink.m_widgetRect);
        QPainter painter(background ? &m_ink.m_backgrounds : &m_ink.m_fills);
        prepare(painter);
        painter.setPen(m_pen);
        painter.setBrush(m_brush);
        painter.setBrushOrigin(m_brushOrigin);
        draw(painter);
    }

    // Qt multiplies transforms left to right, so m_transform applies first and m_shift second. The
    // clip is deliberately left out; only drawTextItem applies it, and only to shownText.
    void prepare(QPainter &painter) const
    {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        painter.setTransform(m_transform * m_shift);
        painter.setOpacity(m_opacity);
    }

    // A reference into the PaintedInk under construction: the engine lives inside the InkDevice
    // that the constructor creates on its stack, so it never outlives the layers.
    PaintedInk &m_ink;
    QTransform m_shift;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QPointF m_brushOrigin;
    qreal m_opacity = 1.0;
    bool m_clipEnabled = false;
    // Empty until a clip area arrives. m_clipEnabled can be true while this is empty, and then no
    // clip is applied.
    std::optional<QPainterPath> m_clip;
};

namespace {

// A canvas of the widget's size plus the margins, with the widget's own
// resolution (so its fonts in points come out at the same pixel size).
class InkDevice final : public QPaintDevice
{
public:
    // `reference` supplies the resolution; `size` is the covered area, margins included, not the
    // widget's own size.
    InkDevice(const QWidget *reference, QSize size, PaintedInk &ink)
        : m_reference(reference), m_size(size), m_engine(ink)
    {
    }
    ~InkDevice() override = default;

    // paintEngine() is const, which is why m_engine is mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // Resolution comes from the reference widget and the device pixel ratio is 1, so one layer
    // pixel is one widget point. Millimetres follow from pixels and dots per inch: 192 px at 96
    // dpi gives 192 × 25.4 / 96 = 50.8, rounded to 51.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_reference->logicalDpiX());
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_reference->logicalDpiY());
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
            return m_reference->logicalDpiX();
        case PdmDpiY:
            return m_reference->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_reference->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_reference->physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget *m_reference;
    QSize m_size;
    mutable InkPaintEngine m_engine;
};

// Premultiplied ARGB with alpha 0 everywhere, so alphaBounds() finds nothing until something is
// painted.
QImage emptyLayer(QSize size)
{
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

} // namespace

PaintedInk::PaintedInk(QWidget *widget, int margin, const QRect &area)
{
    // The area (the whole widget when null) is grown by the margin. A 100 by 30 widget with margin
    // 4 gives (-4, -4, 108 by 38), and m_widgetRect becomes (4, 4, 100 by 30).
    const QRect covered = (area.isNull() ? widget->rect() : area).adjusted(-margin, -margin, margin, margin);
    m_layerOrigin = covered.topLeft();
    m_text = emptyLayer(covered.size());
    m_shownText = emptyLayer(covered.size());
    m_pictures = emptyLayer(covered.size());
    m_fills = emptyLayer(covered.size());
    m_backgrounds = emptyLayer(covered.size());
    m_widgetRect = widget->rect().translated(-m_layerOrigin);
    // The device must be created after the layers and m_widgetRect are set, since the engine draws
    // into them during render(). Ink past the widget's edge still reaches the margins because the
    // engine ignores the clip.
    InkDevice device(widget, covered.size(), *this);
    // The widget's own painting only (its background, not the window's;
    // not its children). The engine shifts its drawings onto the layers.
    widget->render(&device, QPoint(), QRegion(covered.intersected(widget->rect())), QWidget::RenderFlags());
}

// Each pixel takes the highest alpha over the four layers: text alpha 120 under a fill of 200
// gives 200. shownText is left out because it is a clipped copy of text and cannot raise the
// maximum.
QImage PaintedInk::paintedAlphas() const
{
    QImage alphas(m_text.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < alphas.height(); ++y) {
        uchar *line = alphas.scanLine(y);
        std::fill_n(line, alphas.width(), uchar(0));
        for (const QImage *layer : {&m_text, &m_pictures, &m_fills, &m_backgrounds}) {
            const auto *pixels = reinterpret_cast<const QRgb *>(layer->constScanLine(y));
            for (int x = 0; x < alphas.width(); ++x)
                line[x] = std::max(line[x], uchar(qAlpha(pixels[x])));
        }
    }
    return alphas;
}

// The layer bounds are translated by the layer origin, which moves them back into widget
// coordinates. A null result stays null.
QRect PaintedInk::inkRect(const QImage &layer, int minAlpha) const
{
    const QRect bounds = alphaBounds(layer, minAlpha);
    return bounds.isNull() ? bounds : bounds.translated(m_layerOrigin);
}

// The layers are read as 32-bit pixels, so `layer` must be a 32-bit format like those from
// emptyLayer(). A minAlpha of 0 or less counts every pixel. QRect(QPoint, QPoint) is inclusive, so
// a single pixel at (5, 7) gives a 1 by 1 rectangle.
QRect PaintedInk::alphaBounds(const QImage &layer, int minAlpha)
{
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            if (qAlpha(line[x]) < minAlpha)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
