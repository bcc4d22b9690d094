#pragma once

#include "platform/SecretStore.h"

#include <QJsonObject>
#include <QMutex>

#include <optional>

namespace orvio {

// The fallback where no Secret Service answers: one JSON file, "secrets.json",
// in a folder of the user alone (0700), the file itself readable and writable
// by the user alone (0600). Every change rewrites the file atomically (a new
// file renamed over the old one), so a crash never leaves half a file. The
// secrets are stored as base64, which is encoding, not encryption: the
// protection is the file's permissions, as for the user's other files.
class FileSecretStore : public SecretStore
{
public:
    // `folder` empty: the application's data folder (AppDataLocation).
    explicit FileSecretStore(const QString &folder = QString());
    ~FileSecretStore() override;

    QString folder() const { return m_folder; }
    QString filePath() const;

    static QString defaultFolder();

protected:
    // An unreadable or damaged file reads as a failure, not as a missing item.
    SecretRead readItem(const QString &service, const QString &account) override;
    bool writeItem(const QString &service, const QString &account, const QByteArray &data) override;
    bool removeItem(const QString &service, const QString &account) override;

private:
    bool ensureFolder() const;
    // The items as stored, or nothing when the file exists but is unreadable
    // or damaged (then nothing is written over it).
    std::optional<QJsonObject> load() const;
    bool save(const QJsonObject &items) const;

    QString m_folder;
    mutable QMutex m_mutex;
};

} // namespace orvio
