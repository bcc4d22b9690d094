/*
 * Keeps every secret in one JSON object in a single file, mapping service to account to base64
 * text. Each read or change takes the mutex and loads the whole file; a change writes the whole
 * object back through QSaveFile after ensureFolder() has made the folder or narrowed it. load()
 * tells a missing file (an empty object) apart from one that cannot be read or parsed (no value),
 * and a change aborts in the latter case so nothing overwrites it.
 */
#include "FileSecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

namespace orvio {

namespace {

constexpr QFile::Permissions kFolderPermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kFilePermissions = QFile::ReadOwner | QFile::WriteOwner;
// Any of these bits on the folder means that users other than the owner can reach it.
constexpr QFile::Permissions kOthersPermissions = QFile::ReadGroup | QFile::WriteGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

FileSecretStore::FileSecretStore(const QString &folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : folder)
{
}

FileSecretStore::~FileSecretStore()
{
    waitForPendingJobs();
}

QString FileSecretStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString FileSecretStore::filePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("secrets.json"));
}

bool FileSecretStore::ensureFolder() const
{
    QDir dir(m_folder);
    if (!dir.exists()) {
        // The parents are created with default permissions; only the last folder gets the
        // restricted mode.
        QDir parent = QFileInfo(dir.absolutePath()).dir();
        if (!parent.mkpath(QStringLiteral(".")))
            return false;
        // Created with its final permissions: never readable by others, not even briefly.
        if (!parent.mkdir(dir.dirName(), kFolderPermissions) && !dir.exists())
            return false;
    }
    if (QFile::permissions(m_folder) & kOthersPermissions) {
        // An existing folder open to others is narrowed to the user alone.
        if (!QFile::setPermissions(m_folder, kFolderPermissions))
            return false;
    }
    return true;
}

std::optional<QJsonObject> FileSecretStore::load() const
{
    QFile file(filePath());
    // No file yet reads as an empty store, so the first write creates it.
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("FileSecretStore: cannot read %s", qPrintable(file.fileName()));
        return std::nullopt;
    }
    // On failure only the file name is logged, never the content.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        qWarning("FileSecretStore: %s is damaged; it is left as it is",
                 qPrintable(file.fileName()));
        return std::nullopt;
    }
    return document.object();
}

bool FileSecretStore::save(const QJsonObject &items) const
{
    if (!ensureFolder()) {
        qWarning("FileSecretStore: cannot prepare the folder %s", qPrintable(m_folder));
        return false;
    }
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file gets the final permissions before any byte is written.
    if (!file.setPermissions(kFilePermissions)) {
        // Discards the temporary file, so the old file stays as it was.
        file.cancelWriting();
        return false;
    }
    // The write's result is not checked here; QSaveFile remembers a failed write, and commit()
    // then returns false and leaves the old file in place.
    file.write(QJsonDocument(items).toJson(QJsonDocument::Compact));
    return file.commit();
}

SecretRead FileSecretStore::readItem(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    const std::optional<QJsonObject> items = load();
    if (!items)
        return SecretRead::failed();
    const QJsonValue value = items->value(service).toObject().value(account);
    // A value that is not a string, or a missing service or account, reads as missing rather than
    // failed.
    if (!value.isString())
        return SecretRead::missing();
    // Stored as Latin-1 base64 text; e.g. the bytes "ab" are kept as "YWI=".
    return SecretRead::found(QByteArray::fromBase64(value.toString().toLatin1()));
}

bool FileSecretStore::writeItem(const QString &service, const QString &account,
                            const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    std::optional<QJsonObject> items = load();
    if (!items)
        return false;
    QJsonObject accounts = items->value(service).toObject();
    accounts.insert(account, QString::fromLatin1(data.toBase64()));
    items->insert(service, accounts);
    return save(*items);
}

bool FileSecretStore::removeItem(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    std::optional<QJsonObject> items = load();
    if (!items)
        return false;
    QJsonObject accounts = items->value(service).toObject();
    // Removing an account that is absent succeeds without rewriting the file.
    if (!accounts.contains(account))
        return true;
    accounts.remove(account);
    // A service left without accounts is dropped, so the file keeps no empty objects.
    if (accounts.isEmpty())
        items->remove(service);
    else
        items->insert(service, accounts);
    return save(*items);
}

} // namespace orvio
