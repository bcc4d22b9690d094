#include "WJFileDataCache.h"

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "toolkit/WJHashUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QThreadPool>
#include <QHash>
#include <QStandardPaths>

#include <cstdio>
#include <limits>
#include <mutex>

namespace {
const QString kFolderName = QStringLiteral("wjcachetemp");
const QString kDateKey = QStringLiteral("date");
const QString kDataKey = QStringLiteral("data");

// One lock for all file work of the class; re-entrant because a read holds it
// while it builds the path (which may create the folder). A standard mutex,
// not QRecursiveMutex: the thread sanitizer sees its locking (Qt's is inside
// the library, where the sanitizer cannot see the pool's writes ordered).
std::recursive_mutex &fileLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Records handed to the pool for writing, by file path, so that reads, checks
// and removals see a write the moment it is asked for. `serial` tells a queued
// write whether its record is still the one to write.
struct PendingWrite
{
    QByteArray record;
    quint64 serial = 0;
};

QHash<QString, PendingWrite> &pendingWrites()
{
    static QHash<QString, PendingWrite> pending;
    return pending;
}

quint64 g_writeSerial = 0;

QString &cachesDirectory()
{
    static QString path;
    return path;
}

// Creates `path` and its missing parents, each with owner-only permissions.
void makeOwnerOnlyFolder(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString current = absolute; !current.isEmpty() && !QFileInfo::exists(current);) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder))
            return;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

bool writeRecord(const QString &path, const QByteArray &record)
{
    // Written whole to a file of its own, then renamed over the old one, so a
    // reader sees the old record or the new one, never half of one. No fsync:
    // a cache entry lost in a power cut is fetched again, and a sync would
    // stall the writer for nothing.
    QFile file(path + QStringLiteral(".%1.tmp").arg(quintptr(QThread::currentThreadId()), 0, 16));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(record) == record.size();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return false;
    }
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        file.remove();
        return false;
    }
    return true;
}

QByteArray encodeRecord(const QByteArray &data, const QDateTime &expiry)
{
    QJsonObject record;
    record.insert(kDateKey, expiry.toUTC().toString(Qt::ISODateWithMs));
    record.insert(kDataKey, QString::fromLatin1(data.toBase64()));
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

struct Record
{
    QDateTime date;
    QByteArray data;
};

std::optional<Record> decodeRecord(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject record = document.object();
    if (record.size() != 2 || !record.value(kDateKey).isString() || !record.value(kDataKey).isString())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(record.value(kDateKey).toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    const auto data = QByteArray::fromBase64Encoding(record.value(kDataKey).toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!data)
        return std::nullopt;
    return Record{date, *data};
}
} // namespace

void WJFileDataCache::setCachesDirectory(const QString &path)
{
    const std::lock_guard locker(fileLock());
    cachesDirectory() = path;
}

QString WJFileDataCache::folderPath()
{
    const std::lock_guard locker(fileLock());
    QString base = cachesDirectory();
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(base).filePath(kFolderName);
}

QString WJFileDataCache::getFilePathForKey(const QString &key)
{
    if (key.isEmpty())
        return QString();
    const std::lock_guard locker(fileLock());
    const QString folder = folderPath();
    if (!QFileInfo::exists(folder))
        makeOwnerOnlyFolder(folder);
    return QDir(folder).filePath(WJHashUtil::getMD5Hash(key) + QStringLiteral(".plist"));
}

bool WJFileDataCache::writeToFile(const QByteArray &data, const QString &key, quint32 seconds)
{
    if (seconds == 0)
        seconds = kDefaultSeconds;
    const QDateTime expiry = orvio::Clock::now().addSecs(seconds);
    const QByteArray record = encodeRecord(data, expiry);

    const std::lock_guard locker(fileLock());
    const QString path = getFilePathForKey(key);
    if (path.isEmpty())
        return false;
    if (!orvio::MainQueue::isMainThread())
        return writeRecord(path, record);
    if (!QFileInfo(QFileInfo(path).path()).isDir())
        return false; // no folder to write into: fails now, as a direct write would
    // The GUI thread does no file writing: the pool writes the record, and
    // until then reads find it in the pending table.
    const quint64 serial = ++g_writeSerial;
    pendingWrites().insert(path, {record, serial});
    orvio::MainQueue::startOnPool(QThreadPool::globalInstance(), [path, serial]() {
        const std::lock_guard writing(fileLock());
        const auto it = pendingWrites().constFind(path);
        if (it == pendingWrites().cend() || it->serial != serial)
            return; // removed or rewritten meanwhile
        writeRecord(path, it->record);
        pendingWrites().remove(path);
    });
    return true;
}

void WJFileDataCache::cacheData(const QByteArray &data, const QString &key)
{
    cacheData(data, key, std::chrono::minutes(0));
}

void WJFileDataCache::cacheData(const QByteArray &data, const QString &key, std::chrono::minutes minutes)
{
    if (data.isNull() || key.isEmpty())
        return;
    constexpr qint64 maxSeconds = std::numeric_limits<quint32>::max();
    const qint64 seconds = minutes.count() < 0 ? maxSeconds : std::min<qint64>(minutes.count() * 60, maxSeconds);
    writeToFile(data, key, static_cast<quint32>(seconds));
}

std::optional<QByteArray> WJFileDataCache::retrieveFromFile(const QString &key,
                                                            const std::optional<QDateTime> &reference)
{
    const std::lock_guard locker(fileLock());
    const QString path = getFilePathForKey(key);
    if (path.isEmpty())
        return std::nullopt;
    std::optional<Record> record;
    if (const auto it = pendingWrites().constFind(path); it != pendingWrites().cend()) {
        record = decodeRecord(it->record);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        record = decodeRecord(file.readAll());
    }
    if (!record)
        return std::nullopt;
    if (reference && record->date < *reference)
        return std::nullopt;
    return record->data;
}

std::optional<QByteArray> WJFileDataCache::retrieveDataForKey(const QString &key)
{
    return retrieveFromFile(key, orvio::Clock::now());
}

std::optional<QByteArray> WJFileDataCache::retrieveDataForKeyIgnoreExpiration(const QString &key)
{
    return retrieveFromFile(key, std::nullopt);
}

void WJFileDataCache::removeDataForKey(const QString &key)
{
    const std::lock_guard locker(fileLock());
    const QString path = getFilePathForKey(key);
    if (!path.isEmpty()) {
        pendingWrites().remove(path);
        QFile::remove(path);
    }
}

void WJFileDataCache::clearCache()
{
    const std::lock_guard locker(fileLock());
    pendingWrites().clear();
    QDirIterator it(folderPath(), {QStringLiteral("*.plist")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

bool WJFileDataCache::keyExists(const QString &key)
{
    const std::lock_guard locker(fileLock());
    const QString path = getFilePathForKey(key);
    return !path.isEmpty() && (pendingWrites().contains(path) || QFileInfo::exists(path));
}
