#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRgb>

#include <functional>

// The contrast of ink (a text or an icon) on screen against the pixels
// around it, as the accessibility guidelines measure it (relative luminance,
// ratios from 1 to 21).
namespace InkContrast {

// The background of ink: the pixels within this distance of it.
constexpr int kBackgroundReach = 4;

struct Measure
{
    bool measured = false; // false: too little ink or background on screen to tell
    double ratio = 0;
    QRgb ink = 0;
    QRgb background = 0; // the background pixel the ratio was taken against
};

// The contrast of a layer's ink (a text or an icon) on screen against the
// pixels around it.
// - The ink's core: the layer's pixels drawn (nearly) fully opaque.
// - The background: the screen's pixels near the ink (kBackgroundReach) but
//   off the anti-aliased edge (2 px) of the text's glyphs, or of the
//   icon's core (an icon's own paler parts, e.g. a disc under a glyph, are
//   the glyph's background); inside the widget, or beside it where the
//   widget is all but filled by its ink.
// - The ink's colour: the pen's colour when the screen shows the text as
//   drawn (most core pixels show the pen's colour at their coverage over the
//   background: a thin font's strokes are mostly partly covered pixels, yet
//   its colour is the pen's); otherwise (a veil or a fade over the text, an
//   icon's colours) the screen's colour at the core that stands out most
//   from the background, leaving out the top tenth.
// - The ratio: the one that nine background pixels out of ten reach, so a
//   background that varies (a cover, a video) counts where it is worst, and
//   a few stray pixels do not.
//
// `layer` holds the ink (its alpha is the coverage), its pixel (0, 0) lying on
// the picture's point `layerOrigin`; `seenAt` tells for a picture point 2
// where the ink's widget is seen, 1 beside it where its surroundings are, 0
// elsewhere; `pen` is the text's pen (invalid for an icon).
Measure measure(const QImage &picture, const QImage &layer, QPoint layerOrigin,
                const std::function<int(QPoint)> &seenAt, const QColor &pen);

// The relative luminance of a colour: 0 for black to 1 for white.
double luminance(QRgb colour);
// The contrast ratio of two luminances: 1 to 21.
double ratio(double luminance1, double luminance2);

} // namespace InkContrast
