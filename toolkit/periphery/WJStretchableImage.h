#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;

// An image stretched the way the platform's stretchable images are: the left
// cap (leftCap wide) and the top cap (topCap high) stay as drawn, the column
// after the left cap and the row after the top cap stretch, and the rest of
// the image is the right and bottom caps.
namespace WJStretchableImage {

void draw(QPainter *painter, const QRect &target, const QPixmap &image, int leftCap, int topCap);
// The image stretched to `size` on a clear background.
QPixmap stretched(const QPixmap &image, const QSize &size, int leftCap, int topCap);

} // namespace WJStretchableImage
