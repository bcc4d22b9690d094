/*
 * Sets up the filter button's font, hand cursor and no-focus policy, then paints every part by
 * hand. The background is blue while selected or held down. The arrow image is chosen by the
 * selected state alone. The elided title is drawn twice: a shadow one point lower first, then the
 * title over it.
 */
#include "screens/browse/MYRFilterButton.h"

#include "screens/MYRBundleImages.h"
#include "shell/MYRFonts.h"

#include <QPainter>

MYRFilterButton::MYRFilterButton(QWidget *parent) : QPushButton(parent)
{
    QFont sized;
    sized.setPixelSize(17);
    setFont(MYRFonts::fontWithName(QStringLiteral("Avenir-Medium"), sized));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QColor MYRFilterButton::titleColor()
{
    return QColor(92, 115, 138);
}

void MYRFilterButton::setSelected(bool selected)
{
    // An unchanged state returns early, so there is no needless repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void MYRFilterButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool lit = m_selected || isDown();
    painter.fillRect(rect(), lit ? titleColor() : QColor(Qt::white));

    const QImage arrow = MYRBundleImages::named(m_selected ? QStringLiteral("yoga_down_arrow_yoga_dropdown.png")
                                                           : QStringLiteral("yoga_down_arrow_yoga_dropdown_blue.png"));
    // A missing image has width 0, so the text still ends 15 points plus the gap before the right
    // edge.
    const int arrowX = width() - (arrow.width() + kArrowRightInset);
    if (!arrow.isNull())
        painter.drawImage(QPoint(arrowX, (height() - arrow.height()) / 2), arrow);

    // The title starts at the left, ends before the arrow and is cut at its tail.
    const QRect textRect(kArrowRightInset, 0, std::max(0, arrowX - kArrowRightInset - 4), height());
    // The text width follows from arrowX. For example, a 200-wide button with a 12-wide arrow
    // gives arrowX 173 and 173 - 15 - 4 = 154 points for the title.
    const QString title = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
    painter.setFont(font());
    painter.setPen(lit ? QColor::fromRgbF(0.2313f, 0.2313f, 0.2313f, 0.75f) : QColor(Qt::white));
    painter.drawText(textRect.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setPen(lit ? QColor(Qt::white) : titleColor());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, title);
}
