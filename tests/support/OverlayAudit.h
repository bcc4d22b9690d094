#pragma once

#include "tests/support/LayoutAudit.h"

#include <QImage>
#include <QList>
#include <QRgb>

class QWidget;

// What an overlay (a side menu, a panel, a popup) does to the screen around
// it, judged on the window's pictures (one pixel per window point, as
// LayoutAudit::picture() takes them):
// - dimmed(): while it is open, the screen outside it lies under its veil
//   (a grey-out) as the veil dims it fully shown: no pixel there is brighter
//   than the veil lets through (a white pixel under it). A veil missing,
//   faded out or half faded in, or anything bright painted over it, is a
//   "not dimmed" finding.
// - restored(): once it has closed, the screen looks as it did before it was
//   opened, but for the widgets that changed on purpose. What the overlay
//   left behind (a shadow, a mark, a veil) is a "not restored" finding.
// Each place is one finding: the differing pixels grouped where they lie
// together, so a band and a mark elsewhere are two.
namespace OverlayAudit {

// The veil's own colour fully shown (premultiplied), whatever its fade: the
// colour its own painting lays over the widgets under it.
QRgb veilColour(QWidget *veil);

// The part of `veil` (in `window`) outside the `overlays` must be dimmed as
// the veil dims it fully shown, in `picture`.
QList<LayoutFinding> dimmed(QWidget *window, const QImage &picture, QWidget *veil,
                            const QList<const QWidget *> &overlays);

// `after` must show what `before` showed, but where the `changedOnPurpose`
// widgets lie (in either picture: their place as it is now).
QList<LayoutFinding> restored(QWidget *window, const QImage &before, const QImage &after,
                              const QList<const QWidget *> &changedOnPurpose);

} // namespace OverlayAudit
