#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// The bundled pictures of the screens (":/images/<name>"), decoded once, in
// the format their pixmaps take (WJImageDownload::forPainting), and shared: every title cell, tile and carousel view shows a placeholder, and
// decoding it for each of them would cost more than making the view. Safe to
// call from any thread.
namespace MYRBundleImages {

// The picture `name` ("defaultTitleCover.png"); a null image when it is
// missing. Decodes it on the calling thread when no decode has finished yet.
QImage named(const QString &name);

// Decodes each of `names` on a thread of the global pool, one task per name
// so that they are ready side by side, and the screens built later find them
// decoded instead of decoding them on the GUI thread (a 16-bit banner or
// carousel placeholder takes 7-15 ms). Never waits: a name asked for with
// named() before its decode is over is decoded by the caller, and the pool's
// copy of it is then dropped.
void decodeAhead(const QStringList &names);

// Hands `name` to `done` on the GUI thread: at once (before returning) when
// it is decoded, otherwise once its decode on the pool is over (one that
// decodeAhead started, or one started now), unless `receiver` is gone by
// then. For the large pictures a screen can show a moment later, so that the
// GUI thread never decodes them. GUI thread only.
void whenDecoded(const QString &name, QObject *receiver, std::function<void(const QImage &)> done);

} // namespace MYRBundleImages
