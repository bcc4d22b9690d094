#pragma once

class QWidget;

// The soft shadow around a panel laid over a screen (the settings panel, the
// log-in popup): black, blurred by `radius`, at `opacity`, with no offset.
// It is drawn by a widget of its own just under the panel, following the
// panel's place, size, visibility and stacking, and gone with it. (A graphics
// effect on the panel itself would nest with the fades of its labels and
// pages, which Qt cannot paint.)
namespace MYRPanelShadow {

void attach(QWidget *panel, double radius, double opacity);

// The shadow's widget of `panel`; nullptr when it has none.
QWidget *of(const QWidget *panel);

} // namespace MYRPanelShadow
