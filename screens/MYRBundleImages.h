#pragma once

#include <QImage>
#include <QString>

// The bundled pictures of the screens (":/images/<name>"), decoded once and
// shared: every title cell, tile and carousel view shows a placeholder, and
// decoding it for each of them would cost more than making the view.
// GUI thread only.
namespace MYRBundleImages {

// The picture `name` ("defaultTitleCover.png"); a null image when it is missing.
QImage named(const QString &name);

} // namespace MYRBundleImages
