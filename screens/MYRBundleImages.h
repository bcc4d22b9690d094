#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The bundled pictures of the screens (":/images/<name>"), decoded once and
// shared: every title cell, tile and carousel view shows a placeholder, and
// decoding it for each of them would cost more than making the view. Safe to
// call from any thread.
namespace MYRBundleImages {

// The picture `name` ("defaultTitleCover.png"); a null image when it is missing.
QImage named(const QString &name);

// Decodes `names` on a thread of the global pool, so that the screens built
// later find them decoded instead of decoding them on the GUI thread (a
// 16-bit banner or carousel placeholder takes 7-11 ms). Never waits: a name
// asked for before its turn comes is decoded by the caller, and the pool's
// copy of it is then dropped.
void decodeAhead(const QStringList &names);

} // namespace MYRBundleImages
