#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// The disk cache: one file per key in the folder "wjcachetemp" of the caches
// directory, named "<md5 of the key>.plist" (WJHashUtil::getMD5Hash).
//
// A file is a JSON record of exactly two entries:
//   {"data": "<the bytes, base64>", "date": "<expiry, ISO 8601 UTC with milliseconds>"}
// It is valid only with exactly those two entries, a readable date and base64
// data; anything else reads as absent. Files are written whole to a temporary
// file and renamed over the old one (a complete file or none; no fsync: a
// cache entry lost in a power cut is fetched again). A write asked for on the
// GUI thread is done on a pool thread; until it is, reads, keyExists and
// removals see it as written. The folder is created 0700, with its parents, when a path is built.
//
// Class operations only, usable from any thread: paths, the pending-write
// table, renames and removals are serialised on one re-entrant lock; files
// are read, decoded and written without it (a record is written to a file of
// its own and renamed into place under the lock).
class WJFileDataCache
{
public:
    static constexpr quint32 kDefaultSeconds = 2592000; // 30 days

    // Writes the file of `key` with expiry now + `seconds` (0 = the 30-day
    // default). Returns whether the write succeeded.
    static bool writeToFile(const QByteArray &data, const QString &key, quint32 seconds);
    // Full path of the key's file, or a null text for an empty key. Creates the folder.
    static QString getFilePathForKey(const QString &key);
    // writeToFile with the 30-day default. Nothing for null bytes or an empty key.
    static void cacheData(const QByteArray &data, const QString &key);
    // writeToFile with minutes x 60 seconds (0 = the 30-day default; negative
    // minutes or more than the 32-bit range of seconds keep the file for ~136 years).
    static void cacheData(const QByteArray &data, const QString &key, std::chrono::minutes minutes);

    // The bytes of a valid file whose expiry is not earlier than `reference`
    // (no reference: expiry not tested). Invalid or expired files stay on disk.
    static std::optional<QByteArray> retrieveFromFile(const QString &key,
                                                      const std::optional<QDateTime> &reference);
    static std::optional<QByteArray> retrieveDataForKey(const QString &key);
    static std::optional<QByteArray> retrieveDataForKeyIgnoreExpiration(const QString &key);
    // Deletes the key's file; a missing file is no error.
    static void removeDataForKey(const QString &key);
    // Deletes every ".plist" file of the folder, its subfolders included.
    static void clearCache();
    // Whether the key's file exists, expired or not.
    static bool keyExists(const QString &key);

    // The caches directory the folder lives in; QStandardPaths::CacheLocation
    // by default. An empty path restores the default (tests use their own).
    static void setCachesDirectory(const QString &path);
    // The folder itself ("<caches directory>/wjcachetemp").
    static QString folderPath();
};
