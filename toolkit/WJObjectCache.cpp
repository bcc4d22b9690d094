/*
 * Keeps byte blobs in one process-wide hash guarded by m_lock, each with an absolute expiry in
 * milliseconds on orvio::Clock. The cacheObject overloads all funnel into store, turning a
 * lifetime into now plus milliseconds, or into kNever. Reads compare the expiry with now and drop
 * a stale entry on the spot, while removeExpiredKeys sweeps the rest. clearCacheForKeyword also
 * reaches into WJFileDataCache, the disk side of the cache.
 */
#include "WJObjectCache.h"

#include "platform/Clock.h"
#include "toolkit/WJFileDataCache.h"

#include <QMutexLocker>
#include <QStringList>

namespace {
qint64 nowMs()
{
    return orvio::Clock::now().toMSecsSinceEpoch();
}
} // namespace

WJObjectCache &WJObjectCache::sharedInstance()
{
    static WJObjectCache instance;
    return instance;
}

void WJObjectCache::store(const QByteArray &object, const QString &key, qint64 expireTime)
{
    if (object.isNull() || key.isEmpty())
        return;
    QMutexLocker locker(&m_lock);
    m_cache.insert(key, WJObjectCacheEntry{object, expireTime});
}

void WJObjectCache::cacheObject(const QByteArray &object, const QString &key)
{
    store(object, key, WJObjectCacheEntry::kNever);
}

void WJObjectCache::cacheObject(const QByteArray &object, const QString &key, std::chrono::seconds seconds)
{
    // Zero or negative seconds map to kNever rather than to an entry that is already expired.
    if (seconds.count() < 1) {
        store(object, key, WJObjectCacheEntry::kNever);
        return;
    }
    // For example, 90 seconds becomes 90000 ms added to the current time.
    const auto lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(seconds).count();
    store(object, key, nowMs() + lifetime);
}

void WJObjectCache::cacheObject(const QByteArray &object, const QString &key, std::chrono::minutes minutes)
{
    // Negative minutes become -1 second so they reach the never-expire branch; 2 minutes become
    // 120 seconds.
    cacheObject(object, key, minutes.count() < 0 ? std::chrono::seconds(-1) : std::chrono::seconds(minutes));
}

std::optional<QByteArray> WJObjectCache::retrieveObjectForKey(const QString &key)
{
    const qint64 now = nowMs();
    // Look-up, expiry test and removal form one step: no writer can slip a fresh
    // entry in between and lose it to the removal.
    QMutexLocker locker(&m_lock);
    const auto found = m_cache.constFind(key);
    if (found == m_cache.cend())
        return std::nullopt;
    // The test is strictly later: an entry expiring exactly now is dropped here, while
    // removeExpiredKeys (expiry < now) would still keep it.
    if (found->expireTime > now)
        return found->object;
    m_cache.erase(found);
    return std::nullopt;
}

void WJObjectCache::removeObjectForKey(const QString &key)
{
    QMutexLocker locker(&m_lock);
    m_cache.remove(key);
}

void WJObjectCache::removeExpiredKeys()
{
    const qint64 now = nowMs();
    QMutexLocker locker(&m_lock);
    m_cache.removeIf([now](const auto &entry) { return entry.value().expireTime < now; });
}

void WJObjectCache::clearCacheForKeyword(const QString &keyword)
{
    QStringList keys;
    {
        QMutexLocker locker(&m_lock);
        // Keys are copied under the lock and removed one by one afterwards, so the lock is not
        // held while disk files are removed; an entry added meanwhile is not considered.
        keys = m_cache.keys();
    }
    bool matched = false;
    if (!keyword.isEmpty()) {
        for (const QString &key : std::as_const(keys)) {
            if (!key.contains(keyword, Qt::CaseSensitive))
                continue;
            matched = true;
            removeObjectForKey(key);
            WJFileDataCache::removeDataForKey(key);
        }
    }
    // An empty keyword also lands here and clears the whole disk cache.
    if (!matched)
        WJFileDataCache::clearCache();
}

QHash<QString, WJObjectCacheEntry> WJObjectCache::cache() const
{
    QMutexLocker locker(&m_lock);
    return m_cache;
}

void WJObjectCache::cleanCache()
{
    sharedInstance().removeExpiredKeys();
}

void WJObjectCache::clearCache()
{
    WJObjectCache &shared = sharedInstance();
    // Only memory is emptied; WJFileDataCache files stay.
    QMutexLocker locker(&shared.m_lock);
    shared.m_cache.clear();
}
