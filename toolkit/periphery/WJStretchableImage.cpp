/*
 * Maps the cap model onto Qt's nine-patch border drawing. The right and bottom margins are
 * whatever remains after the cap and one stretch pixel.
 */
#include "toolkit/periphery/WJStretchableImage.h"

#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace WJStretchableImage {

void draw(QPainter *painter, const QRect &target, const QPixmap &image, int leftCap, int topCap)
{
    if (image.isNull() || target.isEmpty())
        return;
    // Example: a 20-pixel-wide image with leftCap 9 gets a right margin of 10, leaving a 1-pixel
    // middle column. The max keeps the margins at 0 or more when a cap is too wide.
    const QMargins caps(leftCap, topCap, std::max(0, image.width() - leftCap - 1),
                        std::max(0, image.height() - topCap - 1));
    qDrawBorderPixmap(painter, target, caps, image);
}

QPixmap stretched(const QPixmap &image, const QSize &size, int leftCap, int topCap)
{
    // An empty size still gets a 1×1 pixmap, and draw then returns at once on the empty target,
    // leaving it transparent.
    QPixmap result(size.isEmpty() ? QSize(1, 1) : size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    draw(&painter, QRect(QPoint(0, 0), size), image, leftCap, topCap);
    return result;
}

} // namespace WJStretchableImage
