#pragma once

#include <QImage>

class QWidget;

// Pictures of a view, one pixel per point, 32-bit premultiplied ARGB, upright.
namespace WJView {

// The view drawn into an image the size of the screen (DeviceProfile), from
// the image's top-left corner; what lies outside the view stays transparent.
QImage screenshot(QWidget *view);
// The view drawn into an image of its own size.
QImage snapshot(QWidget *view);

} // namespace WJView
