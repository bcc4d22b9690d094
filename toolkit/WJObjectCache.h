#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>
#include <limits>
#include <optional>

// One entry of the memory cache: the stored bytes and their expiry moment in
// milliseconds since 1970 UTC (kNever for an entry without lifetime).
struct WJObjectCacheEntry
{
    static constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    QByteArray object;
    qint64 expireTime = kNever;
};

// The process-wide memory cache of bytes (service reply texts, image bytes) by
// a text key, each with a lifetime on the client's clock (orvio::Clock). Expired
// entries are dropped when read. Safe to use from any thread.
class WJObjectCache
{
public:
    static WJObjectCache &sharedInstance();

    // Stores a copy of `object` under `key`, replacing an entry of the same key.
    // Without a lifetime, or with fewer than 1 second, the entry never expires.
    // Nothing is stored for a null object or an empty key.
    void cacheObject(const QByteArray &object, const QString &key);
    void cacheObject(const QByteArray &object, const QString &key, std::chrono::seconds seconds);
    // Negative minutes and 0 minutes never expire.
    void cacheObject(const QByteArray &object, const QString &key, std::chrono::minutes minutes);

    // The stored bytes while their expiry lies after now. An entry whose expiry
    // is now or earlier is removed (in the same locked step) and nothing is returned.
    std::optional<QByteArray> retrieveObjectForKey(const QString &key);
    void removeObjectForKey(const QString &key);
    // Removes every entry whose expiry lies before now.
    void removeExpiredKeys();
    // Removes the entries whose key contains `keyword` (case-sensitive) and the
    // disk files of the same keys. When no key matches, or the table is empty,
    // the whole disk cache is cleared instead (its file names cannot be searched).
    void clearCacheForKeyword(const QString &keyword);

    // A copy of the table.
    QHash<QString, WJObjectCacheEntry> cache() const;

    // removeExpiredKeys on the shared cache.
    static void cleanCache();
    // Empties the shared cache (memory only).
    static void clearCache();

private:
    WJObjectCache() = default;
    WJObjectCache(const WJObjectCache &) = delete;
    WJObjectCache &operator=(const WJObjectCache &) = delete;

    void store(const QByteArray &object, const QString &key, qint64 expireTime);

    mutable QMutex m_lock;
    QHash<QString, WJObjectCacheEntry> m_cache;
};
