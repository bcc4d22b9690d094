/*
 * Draws a soft shadow as a sibling widget placed under a target. The constructor parents it next
 * to the target and watches the target's events, and follow() copies the target's frame (grown by
 * the radius and shifted by the offset), its visibility and its stacking whenever one of them
 * changes. paintEvent draws the falloff once per size into a cached pixmap and then only paints
 * that pixmap.
 */
#include "screens/details/MYRShadowView.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

#include <utility>

MYRShadowView::MYRShadowView(QWidget *target, const QColor &color, int radius, const QPoint &offset)
    : QWidget(target->parentWidget()), m_target(target), m_color(color), m_radius(radius), m_offset(offset)
{
    // Clicks pass through the shadow to whatever lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    target->installEventFilter(this);
    follow();
}

QRect MYRShadowView::shadowFrame() const
{
    if (!m_target)
        return QRect();
    // E.g. a target at (10, 20) sized 100×50, with radius 8 and offset (0, 4), gives a shadow at
    // (2, 16) sized 116×66.
    return m_target->geometry().adjusted(-m_radius, -m_radius, m_radius, m_radius).translated(m_offset);
}

void MYRShadowView::follow()
{
    if (!m_target)
        return;
    // A target moved to another parent takes the shadow with it; a target without a parent hides
    // the shadow.
    if (parentWidget() != m_target->parentWidget())
        setParent(m_target->parentWidget());
    setGeometry(shadowFrame());
    setVisible(!m_target->isHidden() && m_target->parentWidget());
    // Restacking on every change keeps the shadow directly beneath the target even after siblings
    // are raised.
    if (m_target->parentWidget())
        stackUnder(m_target);
}

bool MYRShadowView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MYRShadowView::paintEvent(QPaintEvent *)
{
    if (m_cache.size() != size()) {
        // Rings from the outer edge inwards, each darker: a blur's falloff
        // without blurring a picture. Each ring fills only its own band (the
        // next ring inwards covers the rest), so a shadow following a view
        // whose size animates is remade in one pass over its pixels.
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Source mode writes each ring's colour as it is instead of blending it over what is
        // already there.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Ring d is the one-pixel frame d pixels outside the inner area, with alpha equal to the
        // colour's alpha × (1 − d/(radius+1))²; e.g. radius 3 gives 1/16, 1/4, 9/16 and full for d
        // from 3 down to 0, and d 0 fills the whole inner area.
        const QRect inner = rect().adjusted(m_radius, m_radius, -m_radius, -m_radius);
        for (int d = m_radius; d >= 0; --d) {
            const double strength = 1.0 - double(d) / double(m_radius + 1);
            QColor ring = m_color;
            ring.setAlphaF(float(m_color.alphaF() * strength * strength));
            const QRect outer = inner.adjusted(-d, -d, d, d);
            const QRegion band = d > 0 ? QRegion(outer).subtracted(QRegion(inner.adjusted(1 - d, 1 - d, d - 1, d - 1)))
                                       : QRegion(outer);
            for (const QRect &part : band)
                painter.fillRect(part, ring);
        }
        painter.end();
        m_cache = QPixmap::fromImage(std::move(image));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
}
