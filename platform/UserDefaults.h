#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <utility>

class QSettings;

namespace orvio {

// The user-defaults store: small, non-secret state kept across runs (sign-in
// flag, account summary, ratings, first-run flags...). Secrets never go here:
// they belong to the SecretStore.
//
// On the desktop it is a QSettings file in the native format in the XDG config
// folder, organisation "Orvio", application "Orvio TV"
// (~/.config/Orvio/Orvio TV.conf). Every write is flushed at once. Tests point
// the store at a file of their own with setStoragePath().
class UserDefaults
{
public:
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    static UserDefaults &standard();

    // Uses `iniFile` (INI format) instead of the user's settings from now on;
    // an empty path returns to the user's settings. Pending writes of the old
    // storage are flushed first.
    static void setStoragePath(const QString &iniFile);
    // The file the store reads and writes.
    QString fileName() const;

    // The stored value, or an invalid QVariant when the key is absent.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    // Stores `value` and flushes. An invalid QVariant removes the key.
    void setValue(const QString &key, const QVariant &value);
    // Stores each value in turn as setValue() does, then flushes once: the
    // file is written once for the lot, not once for each key.
    void setValues(const QList<std::pair<QString, QVariant>> &values);
    void remove(const QString &key);

    // Typed reads: `defaultValue` when the key is absent or of another kind.
    bool boolValue(const QString &key, bool defaultValue = false) const;
    int intValue(const QString &key, int defaultValue = 0) const;
    double doubleValue(const QString &key, double defaultValue = 0.0) const;
    // A null QString when absent; an empty text stays empty.
    QString stringValue(const QString &key) const;
    QVariantList listValue(const QString &key) const;
    QVariantMap mapValue(const QString &key) const;

    // Flushes pending writes and reloads changes made by others.
    void synchronize();

private:
    UserDefaults();
    void openStorage(const QString &iniFile);

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace orvio
