#pragma once

#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJWebImageView.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>

// One picture of the carousel. It loads like every web image view, but paints
// itself for a strip that moves every frame: the picture is scaled once per
// size it rests at (the size of a picture at rest and the largest, centred
// size), on the image pool when the picture changes, and frames in between
// are drawn from the larger one, never from the full-size download (only the
// frames before the copies come draw the picture itself); its drop shadow is
// a picture rendered once for all views and drawn by the strip (paintShadow)
// under the views.
class MYRCarrouselViewItem : public WJWebImageView
{
    Q_OBJECT

public:
    explicit MYRCarrouselViewItem(QWidget *parent = nullptr);

    // The shadow of a picture with `frame` (strip coordinates), drawn by the
    // strip under its pictures: black at 0.67, blurred over 5 points, 5 points down.
    static void paintShadow(QPainter &painter, const QRectF &frame);
    // How far a shadow reaches beyond the picture's frame.
    static QMargins shadowMargins();

    // The scaled copies made so far for the current picture (tests, benchmarks).
    int scaledCopies() const { return m_scaledCopies; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Asks the image pool for the copies of `source` at rest and centred; they
    // replace the copies held once they come, unless the picture changed again.
    void scaleOnPool(const QImage &source);

    qint64 m_sourceKey = 0; // the picture the copies held or asked for are of
    QPixmap m_rest;
    QPixmap m_front;
    int m_scaledCopies = 0;
};

// The clear button over a picture: it takes no presses itself (the strip
// does, so that a drag starting on a picture scrolls) and paints nothing.
class MYRCarrouselViewButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MYRCarrouselViewButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override {}
};
