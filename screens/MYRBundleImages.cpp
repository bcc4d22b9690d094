#include "screens/MYRBundleImages.h"

#include "platform/MainQueue.h"
#include "toolkit/views/WJImageDownload.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

namespace MYRBundleImages {

namespace {

// A picture's state: decoded (its image kept), or being decoded on the pool
// with the calls waiting for it.
struct Entry
{
    QImage image;
    bool decoded = false;
    bool onPool = false;
    QList<std::function<void()>> waiters;
};

struct Decoded
{
    QMutex mutex;
    QHash<QString, Entry> entries;
};

Decoded &decoded()
{
    static Decoded shared;
    return shared;
}

// Decoded in the format its pixmap takes (opaque as RGB32, translucent
// premultiplied), so that making the pixmap on the GUI thread is a copy and
// not a conversion (which Qt splits over the global pool and waits for).
QImage decode(const QString &name)
{
    return WJImageDownload::forPainting(QImage(QStringLiteral(":/images/") + name));
}

// Keeps `image` for `name` unless one is kept already (the first one decoded
// wins, so every caller shares one copy of its pixels), and returns the kept
// one; the calls that waited for it run after the lock is let go.
QImage keep(const QString &name, const QImage &image)
{
    QList<std::function<void()>> waiters;
    QImage kept;
    {
        Decoded &cache = decoded();
        const QMutexLocker lock(&cache.mutex);
        Entry &entry = cache.entries[name];
        if (!entry.decoded) {
            entry.image = image;
            entry.decoded = true;
        }
        waiters.swap(entry.waiters);
        kept = entry.image;
    }
    for (const std::function<void()> &waiter : std::as_const(waiters))
        waiter();
    return kept;
}

// Starts the decode of `name` on the pool unless it is decoded or on its way.
// Called with the lock held.
void startOnPoolLocked(const QString &name, Entry &entry)
{
    if (entry.decoded || entry.onPool)
        return;
    entry.onPool = true;
    orvio::MainQueue::startOnPool(QThreadPool::globalInstance(), [name] {
        {
            Decoded &cache = decoded();
            const QMutexLocker lock(&cache.mutex);
            if (cache.entries.value(name).decoded)
                return; // decoded by a caller meanwhile, which ran the waiters
        }
        keep(name, decode(name));
    });
}

} // namespace

QImage named(const QString &name)
{
    {
        Decoded &cache = decoded();
        const QMutexLocker lock(&cache.mutex);
        const auto found = cache.entries.constFind(name);
        if (found != cache.entries.constEnd() && found->decoded)
            return found->image;
    }
    // Decoded without the lock held: the pool may decode the same picture
    // meanwhile; keep() then hands out the one kept first.
    return keep(name, decode(name));
}

void decodeAhead(const QStringList &names)
{
    Decoded &cache = decoded();
    const QMutexLocker lock(&cache.mutex);
    for (const QString &name : names)
        startOnPoolLocked(name, cache.entries[name]);
}

void whenDecoded(const QString &name, QObject *receiver, std::function<void(const QImage &)> done)
{
    Q_ASSERT(orvio::MainQueue::isMainThread());
    Decoded &cache = decoded();
    QMutexLocker lock(&cache.mutex);
    Entry &entry = cache.entries[name];
    if (entry.decoded) {
        const QImage image = entry.image;
        lock.unlock();
        done(image);
        return;
    }
    const QPointer<QObject> alive(receiver);
    entry.waiters.append([name, alive, done = std::move(done)] {
        orvio::MainQueue::async([name, alive, done] {
            if (alive)
                done(named(name));
        });
    });
    startOnPoolLocked(name, entry);
}

} // namespace MYRBundleImages
