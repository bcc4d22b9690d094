/*
 * Produces images by painting into fresh transparent bitmaps from one helper, which also yields
 * the null result for sizes under a pixel. Shapes are painted with QPainter, and masking draws an
 * 8-bit coverage image with the DestinationIn mode. The shadow is built by hand: the image's alpha
 * is copied into a float buffer, blurred by repeated box passes along rows and columns, and
 * written back as black, with the image then drawn on top.
 */
#include "toolkit/periphery/WJDrawingUtil.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace WJDrawingUtil {

namespace {

QImage bitmap(const QSizeF &size)
{
    // The size is truncated, not rounded: a width of 0.9 becomes 0 and gives a null image, and
    // 10.7 gives 10.
    const int width = int(size.width());
    const int height = int(size.height());
    if (width < 1 || height < 1)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so this fill gives every result a transparent
    // background before anything is drawn.
    image.fill(Qt::transparent);
    return image;
}

QColor orBlack(const QColor &color)
{
    return color.isValid() ? color : QColor(Qt::black);
}

// One pass of a running-sum box blur of `radius` over the alpha values, along
// rows (`stride` 1) or columns (`stride` width).
void boxBlur(std::vector<float> &alpha, int width, int height, int radius, bool horizontal)
{
    // A line is a row or a column; the same loop serves both by swapping the counts and indexing
    // through at().
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<float> line(static_cast<size_t>(length), 0.0f);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float & {
            return horizontal ? alpha[size_t(l) * size_t(width) + size_t(i)]
                              : alpha[size_t(i) * size_t(width) + size_t(l)];
        };
        // The line is copied first because results are written back into the same buffer while the
        // running sum still needs the original values.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        float sum = 0;
        // The first window covers -radius..radius, and pixels past either edge count as zero, so
        // edges fade toward transparent.
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0.0f;
        for (int i = 0; i < length; ++i) {
            // Every output divides by the full window width 2 x radius + 1, zeros included. With
            // radius 2, a lone pixel of 255 spreads to 51 over five pixels.
            at(i) = sum / float(2 * radius + 1);
            const int out = i - radius;
            const int in = i + radius + 1;
            // Each step adds the value entering on the right and drops the one leaving on the
            // left, so the cost per pixel does not grow with the radius.
            sum += (in < length ? line[size_t(in)] : 0.0f) - (out >= 0 ? line[size_t(out)] : 0.0f);
        }
    }
}

} // namespace

QImage imageRect(const QRectF &rect, const QColor &color)
{
    QImage image = bitmap(rect.size());
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.fillRect(rect, orBlack(color));
    return image;
}

QImage imageEllipse(const QRectF &rect, const QColor &color)
{
    QImage image = bitmap(rect.size());
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(orBlack(color));
    painter.drawEllipse(rect);
    return image;
}

QImage applyMask(const QImage &mask, const QImage &image)
{
    QImage result = bitmap(mask.size());
    if (result.isNull())
        return result;
    // Coverage is an 8-bit alpha plane. A mask with alpha converts to it directly, and one without
    // has its grey levels copied byte for byte, so grey 255 keeps fully and 0 clears.
    QImage coverage(mask.size(), QImage::Format_Alpha8);
    if (mask.hasAlphaChannel()) {
        coverage = mask.convertToFormat(QImage::Format_Alpha8);
    } else {
        const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y)
            std::copy_n(grey.constScanLine(y), grey.width(), coverage.scanLine(y));
    }
    QPainter painter(&result);
    // The image is scaled into the mask's rectangle, and DestinationIn then keeps each pixel in
    // proportion to the coverage alpha.
    painter.drawImage(QRect(QPoint(0, 0), mask.size()), image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, coverage);
    return result;
}

QImage combineImages(const QList<QImage> &images, const QSizeF &size)
{
    QImage result = bitmap(size);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    // Later images land on top with normal blending; none is scaled, so parts beyond the bitmap
    // are cut off.
    for (const QImage &image : images)
        painter.drawImage(0, 0, image);
    return result;
}

QImage addShadow(const QImage &image, float blur)
{
    // A negative blur counts as zero, which gives a bitmap of the image's own size and no
    // blurring.
    const float spread = std::max(0.0f, blur);
    QImage result = bitmap(QSizeF(image.width() + spread, image.height() + spread));
    // The input is checked after the result is made, so a null image still returns a transparent
    // bitmap of about blur x blur pixels.
    if (result.isNull() || image.isNull())
        return result;
    const QPointF origin(spread / 2, spread / 2);

    // The shadow: the image's alpha, blurred (three box passes come close to a
    // Gaussian of about blur / 2), in black at one third.
    QImage silhouette = bitmap(result.size());
    {
        QPainter painter(&silhouette);
        painter.drawImage(origin, image);
    }
    const int width = silhouette.width();
    const int height = silhouette.height();
    std::vector<float> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(silhouette.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * size_t(width) + size_t(x)] = float(qAlpha(row[x]));
    }
    // The box radius is a quarter of the spread, rounded. Blur 10 gives radius 3, since 2.5 rounds
    // up, while blur 1 gives 0, which skips blurring and leaves a hard-edged shadow.
    const int radius = int(std::lround(spread / 4));
    if (radius > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(alpha, width, height, radius, true);
            boxBlur(alpha, width, height, radius, false);
        }
    }
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(0, 0, 0, int(std::lround(alpha[size_t(y) * size_t(width) + size_t(x)] / 3.0f)));
    }
    QPainter painter(&result);
    // The image is drawn at the same offset it had in the silhouette, so the shadow lies directly
    // beneath it.
    painter.drawImage(origin, image);
    return result;
}

} // namespace WJDrawingUtil
