#include "screens/MYRBundleImages.h"

#include "platform/MainQueue.h"

#include <QHash>
#include <QMutex>
#include <QThreadPool>

namespace MYRBundleImages {

namespace {

struct Decoded
{
    QMutex mutex;
    QHash<QString, QImage> images;
};

Decoded &decoded()
{
    static Decoded shared;
    return shared;
}

// The image kept for `name`: the first one decoded wins, so every caller
// shares one copy of its pixels.
QImage keep(const QString &name, const QImage &image)
{
    Decoded &cache = decoded();
    const QMutexLocker lock(&cache.mutex);
    const auto found = cache.images.constFind(name);
    if (found != cache.images.constEnd())
        return *found;
    cache.images.insert(name, image);
    return image;
}

bool isDecoded(const QString &name)
{
    Decoded &cache = decoded();
    const QMutexLocker lock(&cache.mutex);
    return cache.images.contains(name);
}

QImage decode(const QString &name)
{
    return QImage(QStringLiteral(":/images/") + name);
}

} // namespace

QImage named(const QString &name)
{
    {
        Decoded &cache = decoded();
        const QMutexLocker lock(&cache.mutex);
        const auto found = cache.images.constFind(name);
        if (found != cache.images.constEnd())
            return *found;
    }
    // Decoded without the lock held: another thread may decode the same
    // picture meanwhile; keep() then hands out the one kept first.
    return keep(name, decode(name));
}

void decodeAhead(const QStringList &names)
{
    orvio::MainQueue::startOnPool(QThreadPool::globalInstance(), [names] {
        for (const QString &name : names) {
            if (!isDecoded(name))
                keep(name, decode(name));
        }
    });
}

} // namespace MYRBundleImages
