#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include <memory>

class QLabel;

// Paints a plain-text label from a picture of its text made once per content.
//
// QLabel lays its text out on every paint (line breaking and shaping through
// QPainter::drawText): a cell of a grid or row that moves every frame laid
// out its title again each frame. Attached to a label, this paints the label
// once into a transparent picture of the label's device pixels (by QLabel's
// own paint, of a twin label out of any window with the label's look, so the
// text, its breaks, alignment and colour are QLabel's) and then paints that
// picture, until the label's content changes:
// its text, font, size, palette, alignment, word wrap, margins, indent,
// enabled state or device pixel ratio. A label showing a pixmap, a movie or
// rich text paints as usual, and so does a label painted into anything but a
// raster device (the screen's backing store or a pixmap are raster): an
// engine that reads the text items drawn (the layout audit's) sees its text.
//
// GUI thread only. The cache is a child of the label and goes with it.
class WJLabelTextCache : public QObject
{
    Q_OBJECT

public:
    // Attaches a cache to `label` (once: a second call returns the first).
    static WJLabelTextCache *attach(QLabel *label);
    // The cache attached to `label`, if any.
    static WJLabelTextCache *of(const QLabel *label);
    ~WJLabelTextCache() override;

    // How many times the label's text was painted into the picture.
    int renders() const { return m_renders; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WJLabelTextCache(QLabel *label);
    // What the picture depends on.
    QString contentKey() const;
    bool usable() const;
    void paintPicture();

    QLabel *m_label = nullptr;
    QPixmap m_picture;
    QString m_key;
    std::unique_ptr<QLabel> m_twin;
    int m_renders = 0;
};
