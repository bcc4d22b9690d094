/*
 * Paints one carousel picture from two pre-scaled pixmaps, and draws picture shadows from one
 * blurred patch shared by all views. When paintEvent meets an image whose cache key differs from
 * the one held, scaleOnPool drops the old copies and scales the image on the image-download pool
 * to the resting size and to the centred size. The result comes back on the main queue and is kept
 * only if the widget still exists and still shows that picture. Until then paintEvent draws the
 * source image itself. paintShadow stretches the nine-patch from shadowPatch, built once per
 * process, around any frame.
 */
#include "screens/browse/MYRCarrouselViewItem.h"

#include "screens/browse/MYRCarrouselLayout.h"
#include "platform/MainQueue.h"
#include "toolkit/views/WJImageDownload.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShadowBlur = 5;   // points
constexpr int kShadowOffsetY = 5; // points
// Opacity of the solid rectangle before blurring: int(0.67 * 255) gives 170 of 255 at its middle.
constexpr double kShadowAlpha = 0.67;
// The blurred edge reaches this far out of (and into) the picture's rectangle.
constexpr int kShadowReach = 2 * kShadowBlur;

// One pass of a box blur of radius r over the alpha of a row or column.
void boxBlur(uchar *alpha, int count, int stride, int r)
{
    // The line is copied first because each result is written back into the same bytes that later
    // window sums still have to read.
    std::vector<int> source(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        source[size_t(i)] = alpha[i * stride];
    // The first window covers -r..r; positions outside the line count as zero, so the blur fades
    // towards both ends.
    int sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += (i >= 0 && i < count) ? source[size_t(i)] : 0;
    for (int i = 0; i < count; ++i) {
        // The average over 2r + 1 samples; with r = 3 that is a window of 7.
        alpha[i * stride] = uchar(sum / (2 * r + 1));
        const int out = i - r;
        const int in = i + r + 1;
        // The window slides by one: the sample at i + r + 1 comes in and the one at i - r leaves,
        // so each pixel costs two additions whatever r is.
        sum += (in < count ? source[size_t(in)] : 0) - (out >= 0 ? source[size_t(out)] : 0);
    }
}

// A nine-patch of the blurred shadow of a rectangle: corners and edges of
// kShadowReach * 2 on each side of the rectangle's edge, one pixel of middle.
const QImage &shadowPatch()
{
    // A function-local static, so the patch is built once, on the first call, and then shared by
    // every view.
    static const QImage patch = [] {
        // With kShadowReach 10, edge is 20 and the patch is 41 square: four 20 by 20 corners, with
        // one middle row and column that paintShadow stretches.
        const int edge = 2 * kShadowReach;
        const int size = 2 * edge + 1;
        QImage alpha(size, size, QImage::Format_Alpha8);
        alpha.fill(0);
        {
            QPainter painter(&alpha);
            // The rectangle is inset 10 pixels from each side of the patch; three passes of radius
            // 3 (5 / 2 + 1) spread at most 9 pixels, so the outer border stays clear.
            painter.fillRect(QRect(kShadowReach, kShadowReach, size - 2 * kShadowReach, size - 2 * kShadowReach),
                             QColor(0, 0, 0, int(kShadowAlpha * 255)));
        }
        // Three box passes come close to a Gaussian blur.
        for (int pass = 0; pass < 3; ++pass) {
            for (int y = 0; y < size; ++y)
                boxBlur(alpha.scanLine(y), size, 1, kShadowBlur / 2 + 1);
            // Columns step by bytesPerLine, not by the width, because rows of an Alpha8 image may
            // be padded.
            for (int x = 0; x < size; ++x)
                boxBlur(alpha.bits() + x, size, int(alpha.bytesPerLine()), kShadowBlur / 2 + 1);
        }
        // Every pixel is written below, so the image needs no fill; with black colour,
        // premultiplied and straight values are the same.
        QImage shadow(size, size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size; ++y) {
            auto *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
            const uchar *a = alpha.constScanLine(y);
            for (int x = 0; x < size; ++x)
                line[x] = qRgba(0, 0, 0, a[x]);
        }
        return shadow;
    }();
    return patch;
}

} // namespace

MYRCarrouselViewItem::MYRCarrouselViewItem(QWidget *parent) : WJWebImageView(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QMargins MYRCarrouselViewItem::shadowMargins()
{
    // The shadow sits 5 points lower, so it reaches 5 points above the picture (10 - 5) and 15
    // below (10 + 5).
    return QMargins(kShadowReach, kShadowReach - kShadowOffsetY, kShadowReach, kShadowReach + kShadowOffsetY);
}

void MYRCarrouselViewItem::paintShadow(QPainter &painter, const QRectF &frame)
{
    const QImage &patch = shadowPatch();
    const int edge = 2 * kShadowReach;
    // For a 100 by 50 frame at the origin this gives a 120 by 70 rectangle from (-10, -5).
    const QRectF outer = frame.translated(0, kShadowOffsetY).adjusted(-kShadowReach, -kShadowReach, kShadowReach,
                                                                        kShadowReach);
    const double l = outer.left(), t = outer.top(), r = outer.right(), b = outer.bottom();
    const double e = edge;
    const int p = patch.width();
    // Corners, edges (stretched along their length) and the middle.
    const struct
    {
        QRectF target;
        QRect source;
    } pieces[] = {
        {QRectF(l, t, e, e), QRect(0, 0, edge, edge)},
        {QRectF(r - e, t, e, e), QRect(p - edge, 0, edge, edge)},
        {QRectF(l, b - e, e, e), QRect(0, p - edge, edge, edge)},
        {QRectF(r - e, b - e, e, e), QRect(p - edge, p - edge, edge, edge)},
        {QRectF(l + e, t, r - l - 2 * e, e), QRect(edge, 0, 1, edge)},
        {QRectF(l + e, b - e, r - l - 2 * e, e), QRect(edge, p - edge, 1, edge)},
        {QRectF(l, t + e, e, b - t - 2 * e), QRect(0, edge, edge, 1)},
        {QRectF(r - e, t + e, e, b - t - 2 * e), QRect(p - edge, edge, edge, 1)},
        {QRectF(l + e, t + e, r - l - 2 * e, b - t - 2 * e), QRect(edge, edge, 1, 1)},
    };
    for (const auto &piece : pieces) {
        // When the outer rectangle is under 40 wide or high, the stretched pieces get no room and
        // are skipped; only the corners are drawn then.
        if (piece.target.width() > 0 && piece.target.height() > 0)
            painter.drawImage(piece.target, patch, piece.source);
    }
}

void MYRCarrouselViewItem::scaleOnPool(const QImage &source)
{
    // The key is recorded and the old copies dropped before scaling starts, so a late answer for
    // an earlier picture fails the check below and paintEvent draws the source until the new
    // copies come.
    m_sourceKey = source.cacheKey();
    m_rest = QPixmap();
    m_front = QPixmap();
    m_scaledCopies = 0;
    const qreal ratio = devicePixelRatioF();
    // The sizes are in device pixels: at a ratio of 2, each side is twice the point size.
    const QSize rest = (QSizeF(MYRCarrouselLayout::kItemWidth, MYRCarrouselLayout::kItemHeight) * ratio).toSize();
    const double largest = MYRCarrouselLayout::scaleForDistance(261); // the centred picture
    const QSize front = (QSizeF(MYRCarrouselLayout::kItemWidth * largest, MYRCarrouselLayout::kItemHeight * largest) *
                         ratio)
                            .toSize();
    // The pool task never touches the widget; the guarded pointer lets the main-queue step tell
    // whether it was deleted meanwhile.
    const QPointer<MYRCarrouselViewItem> self(this);
    const qint64 key = m_sourceKey;
    orvio::MainQueue::startOnPool(&WJImageDownload::pool(), [self, key, source, rest, front, ratio] {
        const auto scaledTo = [&source](const QSize &target) {
            // A source already at the target size is passed on unscaled.
            return source.size() == target ? source
                                           : source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        // Opaque pictures scale to RGB32 and translucent ones to premultiplied
        // ARGB32: their pixmaps are made by a copy.
        const QImage restCopy = scaledTo(rest);
        const QImage frontCopy = scaledTo(front);
        // The pixmaps are made back on the main queue; the pool only works on QImage.
        orvio::MainQueue::async([self, key, restCopy, frontCopy, ratio] {
            if (!self || self->m_sourceKey != key)
                return; // gone, or showing another picture now
            self->m_rest = QPixmap::fromImage(restCopy);
            self->m_rest.setDevicePixelRatio(ratio);
            self->m_front = QPixmap::fromImage(frontCopy);
            self->m_front.setDevicePixelRatio(ratio);
            self->m_scaledCopies = 2;
            self->update();
        });
    });
}

void MYRCarrouselViewItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage source = image();
    if (source.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    if (source.cacheKey() != m_sourceKey)
        scaleOnPool(source);
    // The rest copy is used when the device size is within one pixel of it (rounding in toSize can
    // differ by one); any other size uses the centred copy.
    const QSize device = (QSizeF(size()) * devicePixelRatioF()).toSize();
    const QPixmap &picture =
        std::abs(device.width() - m_rest.width()) <= 1 && std::abs(device.height() - m_rest.height()) <= 1 ? m_rest
                                                                                                            : m_front;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture.isNull()) {
        // Until the copies come (a frame or two): the picture itself, filtered.
        painter.drawImage(rect(), source);
    } else if (picture.size() == device) {
        painter.drawPixmap(0, 0, picture);
    } else {
        // Between rest and front: the larger copy, filtered down a little.
        painter.drawPixmap(rect(), picture);
    }
}

MYRCarrouselViewButton::MYRCarrouselViewButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}
