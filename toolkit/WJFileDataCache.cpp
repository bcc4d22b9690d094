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

#include <array>
#include <cstdio>
#include <limits>
#include <mutex>

namespace {
const QString kFolderName = QStringLiteral("wjcachetemp");
const QString kDateKey = QStringLiteral("date");
const QString kDataKey = QStringLiteral("data");

// One lock for the paths, the pending-write table, renames and removals:
// files are read and written without it (a write goes to a file of its own,
// renamed into place under the lock); re-entrant because an operation holds
// it while it builds the path (which may create the folder). A standard mutex,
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

// Writes `record` whole to a file of its own beside `path` (named after the
// writing thread), to be renamed over the path by commitRecord; the file's
// name, or a null text when it could not be written. Done without the lock:
// nothing else writes a file of this name.
QString writeTemporaryRecord(const QString &path, const QByteArray &record)
{
    QFile file(path + QStringLiteral(".%1.tmp").arg(quintptr(QThread::currentThreadId()), 0, 16));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    const bool written = file.write(record) == record.size();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return QString();
    }
    return file.fileName();
}

// Renames the written file over `path`, under the lock, so that a reader sees
// the old record or the new one, never half of one, and the writes, removals
// and clears of a key take effect in the order they take the lock. No fsync:
// a cache entry lost in a power cut is fetched again, and a sync would stall
// the writer for nothing.
bool commitRecord(const QString &temporary, const QString &path)
{
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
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

// The values of the base64 alphabet's characters; -1 for any other byte.
constexpr std::array<qint8, 256> kBase64Values = [] {
    std::array<qint8, 256> values{};
    values.fill(-1);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<qint8>(i);
    return values;
}();

// Decodes base64 of the shape toBase64 writes: a non-zero length that is a
// multiple of four, alphabet characters only, at most two '=' at the end.
// Anything else gives nothing, and the caller leaves it to Qt's strict
// decoder, whose result for this shape is the same bytes (it too ignores the
// unused low bits of the last character). Qt's decoder takes about 7 ns a
// byte, which made a cover's record a millisecond to read.
std::optional<QByteArray> decodeWrittenBase64(QByteArrayView text)
{
    const qsizetype length = text.size();
    if (length == 0 || length % 4 != 0)
        return std::nullopt;
    const int padding = text.endsWith("==") ? 2 : text.endsWith('=') ? 1 : 0;
    QByteArray bytes(length / 4 * 3 - padding, Qt::Uninitialized);
    char *out = bytes.data();
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype whole = padding ? length - 4 : length; // groups of four characters
    for (qsizetype i = 0; i < whole; i += 4) {
        const int a = kBase64Values[in[i]], b = kBase64Values[in[i + 1]], c = kBase64Values[in[i + 2]],
                  d = kBase64Values[in[i + 3]];
        if ((a | b | c | d) < 0)
            return std::nullopt;
        const quint32 group = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        *out++ = char(group >> 16);
        *out++ = char(group >> 8);
        *out++ = char(group);
    }
    if (padding) {
        const unsigned char *last = in + whole;
        const int a = kBase64Values[last[0]], b = kBase64Values[last[1]];
        const int c = padding == 1 ? kBase64Values[last[2]] : 0;
        if ((a | b | c) < 0)
            return std::nullopt;
        const quint32 group = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6;
        *out++ = char(group >> 16);
        if (padding == 1)
            *out++ = char(group >> 8);
    }
    return bytes;
}

std::optional<Record> decodeRecordAsParsed(const QByteArray &bytes);

// A record exactly as writeToFile makes it, {"data":"<base64>","date":"<date>"}
// (QJsonDocument's compact form, its keys in order), read without building a
// JSON document and a UTF-16 copy of the data. A record of any other form,
// and a date or data text that is not plain (an escape, a control or
// non-ASCII character, base64 not as toBase64 writes it), is read by the
// JSON parser instead: the outcome is the same for every file.
std::optional<Record> decodeRecord(const QByteArray &bytes)
{
    constexpr QByteArrayView head = "{\"data\":\"";
    constexpr QByteArrayView middle = "\",\"date\":\"";
    constexpr QByteArrayView tail = "\"}";
    const QByteArrayView text(bytes);
    if (!text.startsWith(head) || !text.endsWith(tail))
        return decodeRecordAsParsed(bytes);
    const qsizetype dataEnd = text.indexOf('"', head.size());
    if (dataEnd < 0 || !text.sliced(dataEnd).startsWith(middle))
        return decodeRecordAsParsed(bytes);
    const qsizetype dateStart = dataEnd + middle.size();
    const qsizetype dateEnd = text.size() - tail.size();
    if (dateEnd < dateStart)
        return decodeRecordAsParsed(bytes);
    const QByteArrayView dateText = text.sliced(dateStart, dateEnd - dateStart);
    for (const char c : dateText) {
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80)
            return decodeRecordAsParsed(bytes);
    }
    std::optional<QByteArray> data = decodeWrittenBase64(text.sliced(head.size(), dataEnd - head.size()));
    if (!data)
        return decodeRecordAsParsed(bytes);
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(dateText), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return Record{date, *std::move(data)};
}

std::optional<Record> decodeRecordAsParsed(const QByteArray &bytes)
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

    QString path;
    {
        const std::lock_guard locker(fileLock());
        path = getFilePathForKey(key);
        if (path.isEmpty())
            return false;
        if (orvio::MainQueue::isMainThread()) {
            if (!QFileInfo(QFileInfo(path).path()).isDir())
                return false; // no folder to write into: fails now, as a direct write would
            // The GUI thread does no file writing: the pool writes the record, and
            // until then reads find it in the pending table.
            const quint64 serial = ++g_writeSerial;
            pendingWrites().insert(path, {record, serial});
            orvio::MainQueue::startOnPool(QThreadPool::globalInstance(), [path, serial] {
                QByteArray pending;
                {
                    const std::lock_guard looking(fileLock());
                    const auto it = pendingWrites().constFind(path);
                    if (it == pendingWrites().cend() || it->serial != serial)
                        return; // removed or rewritten meanwhile
                    pending = it->record;
                }
                const QString temporary = writeTemporaryRecord(path, pending);
                const std::lock_guard committing(fileLock());
                const auto it = pendingWrites().constFind(path);
                if (it == pendingWrites().cend() || it->serial != serial) {
                    if (!temporary.isEmpty())
                        QFile::remove(temporary); // removed or rewritten while it was written
                    return;
                }
                if (!temporary.isEmpty())
                    commitRecord(temporary, path);
                pendingWrites().remove(path);
            });
            return true;
        }
    }
    // Written without the lock (a cover's record takes a while), renamed into
    // place under it: readers and other writers wait only for the rename.
    const QString temporary = writeTemporaryRecord(path, record);
    if (temporary.isEmpty())
        return false;
    const std::lock_guard locker(fileLock());
    return commitRecord(temporary, path);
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
    // Only the path and the look-up of a pending write are made under the
    // lock. The file is read and decoded without it: a record is renamed
    // into place whole, so a reader opens the old file or the new one, and
    // readers on several threads (the GUI thread's stored pages, the image
    // threads' covers) no longer queue behind one another's decoding.
    QString path;
    QByteArray bytes;
    bool pending = false;
    {
        const std::lock_guard locker(fileLock());
        path = getFilePathForKey(key);
        if (path.isEmpty())
            return std::nullopt;
        if (const auto it = pendingWrites().constFind(path); it != pendingWrites().cend()) {
            bytes = it->record; // shared, not copied
            pending = true;
        }
    }
    if (!pending) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        bytes = file.readAll();
    }
    const std::optional<Record> record = decodeRecord(bytes);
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
