/*
 * Paints one dot per page with the current one in teal. Both setters clamp the current page into
 * the page count and repaint. sizeHint and paintEvent use the same width formula, so the painted
 * row fits the hinted size.
 */
#include "screens/browse/MYRPageControl.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kDot = 7;
constexpr int kDotGap = 9;

} // namespace

MYRPageControl::MYRPageControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MYRPageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = std::max(0, pages);
    // Shrinking the count pulls the current page back into range; with zero pages it becomes 0.
    m_currentPage = std::clamp(m_currentPage, 0, std::max(0, m_numberOfPages - 1));
    update();
}

void MYRPageControl::setCurrentPage(int page)
{
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    update();
}

QSize MYRPageControl::sizeHint() const
{
    // Three pages: 3*16-9 = 39 wide; the height is the dot plus 16 of padding, so 23.
    return QSize(std::max(0, m_numberOfPages * (kDot + kDotGap) - kDotGap), kDot + 16);
}

void MYRPageControl::paintEvent(QPaintEvent *)
{
    if (m_numberOfPages <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int total = m_numberOfPages * (kDot + kDotGap) - kDotGap;
    int x = (width() - total) / 2;
    const int y = (height() - kDot) / 2;
    for (int page = 0; page < m_numberOfPages; ++page, x += kDot + kDotGap) {
        painter.setBrush(page == m_currentPage ? QColor(0, 201, 201) : QColor(190, 190, 190));
        painter.drawEllipse(QRect(x, y, kDot, kDot));
    }
}
