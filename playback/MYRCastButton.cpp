#include "playback/MYRCastButton.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int kGlyphSize = 32;
constexpr qreal kPixelRatio = 2;
const QColor kGlyphColour(240, 240, 240);

// The cast glyph in a kGlyphSize square: the screen's outline open at its
// lower left corner, where three waves of a signal rise; `connected` fills the screen.
QPixmap castGlyph(bool connected)
{
    QPixmap pixmap(int(kGlyphSize * kPixelRatio), int(kGlyphSize * kPixelRatio));
    pixmap.setDevicePixelRatio(kPixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(kGlyphColour, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    const QRectF screen(4, 6, 24, 19);
    // The outline, from the left edge above the waves round to the bottom edge right of them.
    QPainterPath outline;
    outline.moveTo(screen.left(), screen.top() + 6);
    outline.lineTo(screen.left(), screen.top());
    outline.lineTo(screen.right(), screen.top());
    outline.lineTo(screen.right(), screen.bottom());
    outline.lineTo(screen.left() + 9, screen.bottom());
    painter.drawPath(outline);
    // The waves: quarter circles about the screen's lower left corner, and a dot at it.
    const QPointF corner = screen.bottomLeft();
    constexpr qreal outerWave = 9.5;
    if (connected) {
        // The screen filled, clear of the waves.
        QPainterPath inner;
        inner.addRect(QRectF(screen.left() + 4, screen.top() + 4, screen.width() - 8, screen.height() - 8));
        QPainterPath waves;
        waves.addEllipse(corner, outerWave + 3.5, outerWave + 3.5);
        painter.fillPath(inner.subtracted(waves), kGlyphColour);
    }
    for (const qreal radius : {5.0, outerWave}) {
        const QRectF circle(corner.x() - radius, corner.y() - radius, 2 * radius, 2 * radius);
        painter.drawArc(circle, 0, 90 * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGlyphColour);
    painter.drawEllipse(corner, 2.0, 2.0);
    return pixmap;
}

} // namespace

void MYRCastButton::dress(QPushButton *button)
{
    QIcon icon;
    icon.addPixmap(castGlyph(false), QIcon::Normal, QIcon::Off);
    icon.addPixmap(castGlyph(true), QIcon::Normal, QIcon::On);
    button->setText(QString());
    button->setIcon(icon);
    button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    button->setAccessibleName(QStringLiteral("Chromecast"));
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
}
