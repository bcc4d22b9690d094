#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

// What a widget paints, sorted: the widget's own painting (its background
// and its paint code, not its children's) runs on a paint engine that draws
// text items into text(), pixmaps and images into pictures(), fills of the
// whole widget into backgrounds() and everything else (frames, borders,
// marks) into fills(), each where and in
// the colour the widget's code puts it, without the clip. So what a label,
// a button or a field draws is known exactly, whatever paints it (the style,
// a style sheet, a subclass, a text document), including text that runs past
// the widget's edges or its own clip and that the screen cuts off.
//
// The layers cover a part of the widget (all of it by default) plus a
// margin on every side; the layers' pixel (0, 0) is the widget's point
// layerOrigin().
class PaintedInk
{
public:
    PaintedInk(QWidget *widget, int margin, const QRect &area = QRect());

    QPoint layerOrigin() const { return m_layerOrigin; }
    const QImage &text() const { return m_text; }
    // The text as the widget's own clip leaves it (a style may cut a text
    // that does not fit its contents rectangle).
    const QImage &shownText() const { return m_shownText; }
    const QImage &pictures() const { return m_pictures; }
    // Everything else, but a fill of the whole widget: its marks and frames.
    const QImage &fills() const { return m_fills; }
    // The fills of the whole widget: its background.
    const QImage &backgrounds() const { return m_backgrounds; }
    // The alpha of everything painted, pixel by pixel over the layers (Format_Grayscale8).
    QImage paintedAlphas() const;
    // The colour of the pen of the last text drawn (its alpha times the
    // painter's opacity); invalid when no text was drawn.
    QColor textColour() const { return m_textColour; }
    // Each text item's box (its advance by its ascent and descent), in the widget's coordinates.
    const QList<QRect> &textBoxes() const { return m_textBoxes; }

    // The bounding rectangle of the layer's pixels whose alpha reaches
    // `minAlpha`, in the widget's coordinates; null when there are none.
    QRect inkRect(const QImage &layer, int minAlpha) const;
    // The same in the layer's own coordinates, for any layer.
    static QRect alphaBounds(const QImage &layer, int minAlpha);

private:
    friend class InkPaintEngine;

    QPoint m_layerOrigin;
    QImage m_text;
    QImage m_shownText;
    QImage m_pictures;
    QImage m_fills;
    QImage m_backgrounds;
    QRect m_widgetRect; // in the layers' coordinates
    QColor m_textColour;
    QList<QRect> m_textBoxes;
};
