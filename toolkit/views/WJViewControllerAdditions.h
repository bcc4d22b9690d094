#pragma once

#include <QString>

class QWidget;

// What a screen's controller does with its own view and form.
namespace WJViewController {

// The form a controller class loads its view from: "<Class>-568h" on a phone
// whose screen is 1136 pixels high held upright (height in points x scale),
// in either orientation, when that form exists, else "<Class>".
QString nibName(const QString &className);

// The controller's view made from the form nibName(className), child of
// `parent`; nullptr when the form is missing.
QWidget *initNib(const QString &className, QWidget *parent = nullptr);

// Fits the view's height to the screen less the 20-point status bar: height
// = screen height in points - 20, origin and width kept. Nothing on a tablet
// or when the device reports no screen scale. Worked in points, so it holds
// for any scale (a 568-point screen gives 548 at scale 2 or 3).
void adjustHeightToScreenSize(QWidget *view);

} // namespace WJViewController
