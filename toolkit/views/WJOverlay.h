#pragma once

class QWidget;

// What the kit's overlays (activity, blocker) share: laid over the whole of a
// host and found again by a fixed tag.
namespace WJOverlay {

// Gives `overlay` the host's bounds (it covers the host from its top-left
// corner), tags it, adds it to `host` on top of its other children and shows it.
void attach(QWidget *overlay, QWidget *host, int tag);
// Removes the first direct child of `host` with the tag, if there is one.
void detach(QWidget *host, int tag);

} // namespace WJOverlay
