/*
 * Measures ink contrast in stages, each gating the next. `measure` finds the strongest coverage
 * the viewer sees and derives a core threshold from it, then gathers background pixels off the
 * ink's edge and takes their median luminance. It then picks the ink colour from the pen or from
 * the core pixels, and returns the contrast that nine tenths of the background reach. `luminance`
 * and `ratio` are the formulas every step compares by, and `nearInk`, `closeColours` and `over`
 * serve the edge, as-drawn and blending steps.
 */
#include "tests/support/InkContrast.h"

#include "tests/support/PaintedInk.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Pixels this close to the ink are its anti-aliased edge, neither ink nor background.
constexpr int kEdgeRadius = 2;
// The contrast that nine background pixels out of ten reach at least.
constexpr double kBackgroundShare = 0.1;
// A pixel of a text shows the text as drawn when it is this close, channel by
// channel, to the pen's colour laid at the pixel's coverage over the background.
constexpr int kColourTolerance = 24;

// A grid over a layer: whether each pixel lies within `radius` of a pixel
// whose alpha reaches `minAlpha`.
QList<bool> nearInk(const QImage &layer, int minAlpha, int radius)
{
    const int w = layer.width();
    const int h = layer.height();
    // Dilates in two passes, first along rows and then along columns, so each ink pixel marks a
    // square of side 2 * radius + 1: with radius 2, ink at (5,5) marks x and y 3..7.
    QList<bool> across(qsizetype(w) * h, false);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) < minAlpha)
                continue;
            for (int dx = qMax(0, x - radius); dx <= qMin(w - 1, x + radius); ++dx)
                across[qsizetype(y) * w + dx] = true;
        }
    }
    QList<bool> near(qsizetype(w) * h, false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!across[qsizetype(y) * w + x])
                continue;
            for (int dy = qMax(0, y - radius); dy <= qMin(h - 1, y + radius); ++dy)
                near[qsizetype(dy) * w + x] = true;
        }
    }
    return near;
}

bool closeColours(QRgb a, QRgb b)
{
    // Alpha is ignored; each colour channel must be within the tolerance on its own.
    return qAbs(qRed(a) - qRed(b)) <= kColourTolerance && qAbs(qGreen(a) - qGreen(b)) <= kColourTolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= kColourTolerance;
}

// `colour` (with its alpha) drawn over `under`.
QRgb over(const QColor &colour, QRgb under)
{
    const qreal a = colour.alphaF();
    // Straight alpha blend: alpha 0.5, top 255 over bottom 0 gives qRound(127.5) = 128.
    const auto mix = [a](int top, int bottom) { return qRound(top * a + bottom * (1 - a)); };
    return qRgb(mix(colour.red(), qRed(under)), mix(colour.green(), qGreen(under)),
                mix(colour.blue(), qBlue(under)));
}

} // namespace

namespace InkContrast {

Measure measure(const QImage &picture, const QImage &layer, QPoint layerOrigin,
                const std::function<int(QPoint)> &seenAt, const QColor &pen)
{
    Measure result;
    const auto seen = [&](int x, int y) {
        const QPoint p = layerOrigin + QPoint(x, y);
        // Points off the picture count as 0, so they are neither core nor background.
        return picture.rect().contains(p) ? seenAt(p) : 0;
    };

    int maxAlpha = 0;
    for (int y = 0; y < layer.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // Only coverage where the widget itself is seen (2) counts, so hidden ink cannot raise
            // the threshold.
            if (qAlpha(line[x]) > maxAlpha && seen(x, y) == 2)
                maxAlpha = qAlpha(line[x]);
        }
    }
    if (maxAlpha < 96)
        return result;
    // The core is the pixels within a fifth of the peak: a peak of 255 gives 204, a peak of 120
    // gives 96.
    const int coreAlpha = maxAlpha * 4 / 5;
    const bool icon = !pen.isValid();

    // A text's whole anti-aliased edge (any alpha from 1) is kept out of the background. An icon
    // keeps out only its core, so its paler parts count as background.
    const int edgeFrom = icon ? coreAlpha : 1;
    const QList<bool> near = nearInk(layer, edgeFrom, kEdgeRadius);
    const QRect inkBox = PaintedInk::alphaBounds(layer, edgeFrom);
    const QRect around =
        inkBox.adjusted(-kBackgroundReach, -kBackgroundReach, kBackgroundReach, kBackgroundReach)
            .intersected(layer.rect());
    // Inside the widget; beside it too when the widget is all but filled by the ink.
    QList<QRgb> background;
    QList<double> backgroundLuminance;
    // Pixels inside the widget are gathered first. Pixels beside it are added only when fewer than
    // 8 were found, and the first pass's pixels stay.
    for (int where = 2; where >= 1 && background.size() < 8; --where) {
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (near.at(qsizetype(y) * layer.width() + x) || seen(x, y) != where)
                    continue;
                background.append(picture.pixel(layerOrigin + QPoint(x, y)));
                backgroundLuminance.append(luminance(background.last()));
            }
        }
    }
    if (background.size() < 8)
        return result;
    QList<double> sorted = backgroundLuminance;
    // The median luminance, the upper of the two middle values for an even count. `indexOf` then
    // takes the first background pixel with that luminance as its colour.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double typicalBackground = sorted.at(sorted.size() / 2);
    const QRgb typicalBackgroundColour = background.at(backgroundLuminance.indexOf(typicalBackground));

    QList<QRgb> core;
    qsizetype asDrawn = 0;
    for (int y = 0; y < layer.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            if (qAlpha(line[x]) < coreAlpha || seen(x, y) != 2)
                continue;
            const QRgb colour = picture.pixel(layerOrigin + QPoint(x, y));
            core.append(colour);
            if (!icon) {
                QColor covered = pen;
                // The pen's alpha scaled by the pixel's coverage: an opaque pen at coverage 128
                // gives about 0.50.
                covered.setAlphaF(pen.alphaF() * qAlpha(line[x]) / 255.0);
                asDrawn += closeColours(colour, over(covered, typicalBackgroundColour));
            }
        }
    }
    if (core.size() < 3)
        return result;
    // At least half the core as drawn is enough: 5 of 10 pixels picks the pen laid fully over the
    // median background.
    if (!icon && asDrawn * 2 >= core.size()) {
        result.ink = over(pen, typicalBackgroundColour);
    } else {
        std::sort(core.begin(), core.end(), [&](QRgb a, QRgb b) {
            return ratio(luminance(a), typicalBackground) < ratio(luminance(b), typicalBackground);
        });
        // Sorted by contrast with the median background, it takes the 90th percentile. For 10
        // pixels that is index 9; for 3 it is index 2, since 27 / 10 = 2.
        result.ink = core.at(qMin(core.size() - 1, core.size() * 9 / 10));
    }

    const double textLuminance = luminance(result.ink);
    QList<int> byContrast(background.size());
    std::iota(byContrast.begin(), byContrast.end(), 0);
    // For 8 background pixels the index is 0, the worst one; for 25 it is 2. `nth_element` places
    // the pixel with that rank of contrast there.
    const qsizetype at = qsizetype(background.size() * kBackgroundShare);
    std::nth_element(byContrast.begin(), byContrast.begin() + at, byContrast.end(), [&](int a, int b) {
        return ratio(textLuminance, backgroundLuminance.at(a)) <
               ratio(textLuminance, backgroundLuminance.at(b));
    });
    result.measured = true;
    result.background = background.at(byContrast.at(at));
    result.ratio = ratio(textLuminance, backgroundLuminance.at(byContrast.at(at)));
    return result;
}

double luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        // Converts an sRGB channel to linear light before the weighted sum.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
           0.0722 * channel(qBlue(colour));
}

double ratio(double luminance1, double luminance2)
{
    // Black against white gives 1.05 / 0.05 = 21, and equal luminances give 1.
    return (qMax(luminance1, luminance2) + 0.05) / (qMin(luminance1, luminance2) + 0.05);
}

} // namespace InkContrast
