#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>

// Generated images. Every image is a premultiplied ARGB bitmap
// (QImage::Format_ARGB32_Premultiplied) whose size is the requested size
// truncated to whole pixels, origin at the top-left corner; the result is a
// null QImage when the bitmap cannot be made (a size below one pixel).
namespace WJDrawingUtil {

// An image of the rectangle's size with the rectangle filled in `color`
// (black when the colour is invalid). The fill sits at the rectangle's own
// origin inside the bitmap, so a rectangle away from (0, 0) fills only part of it.
QImage imageRect(const QRectF &rect, const QColor &color = QColor());
// The same with the ellipse inscribed in the rectangle.
QImage imageEllipse(const QRectF &rect, const QColor &color = QColor());
// An image of the mask's size: `image` drawn at the origin in the mask's size,
// kept where the mask covers. Coverage is the mask's alpha; a mask without
// alpha covers by its grey level (white keeps, black clears).
QImage applyMask(const QImage &mask, const QImage &image);
// The images drawn over each other in list order, each at the origin in its
// own size, in a bitmap of `size`.
QImage combineImages(const QList<QImage> &images, const QSizeF &size);
// A bitmap `blur` wider and higher than the image, holding the image at
// (blur / 2, blur / 2) over its shadow (offset 0, blurred by `blur`, black at
// one third alpha).
QImage addShadow(const QImage &image, float blur);

} // namespace WJDrawingUtil
