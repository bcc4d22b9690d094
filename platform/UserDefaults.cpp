/*
 * Keeps small persistent settings in one QSettings object owned by a single process-wide instance
 * reached through standard(). Every public read and write takes the same mutex, so each operation
 * runs whole even when called from several threads, and setValues() applies a batch under one lock
 * and one sync. The typed readers go through value() and fall back to a default or an empty result
 * when the stored variant cannot be converted. setStoragePath() swaps the backing QSettings under
 * that lock after syncing the old one, so every later call uses the new file.
 */
#include "UserDefaults.h"

#include <QMutexLocker>
#include <QSettings>

namespace orvio {

UserDefaults::UserDefaults()
{
    // No lock is taken here: this runs only while the function-local static in standard() is
    // initialised, and the language finishes that before any other caller can use the instance.
    openStorage(QString());
}

UserDefaults::~UserDefaults() = default;

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

void UserDefaults::openStorage(const QString &iniFile)
{
    // The old store is synced before the new one replaces it, so its pending writes reach its own
    // file first.
    if (m_settings)
        m_settings->sync();
    // An empty path selects the user's native settings under organisation Orvio and application
    // Orvio TV; any other path is opened as an INI file.
    if (iniFile.isEmpty()) {
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 QStringLiteral("Orvio"),
                                                 QStringLiteral("Orvio TV"));
    } else {
        m_settings = std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
    }
}

void UserDefaults::setStoragePath(const QString &iniFile)
{
    // Static, so it always acts on the shared instance; holding its mutex keeps reads and writes
    // on other threads from running against a half-swapped store.
    UserDefaults &defaults = standard();
    QMutexLocker locker(&defaults.m_mutex);
    defaults.openStorage(iniFile);
}

QString UserDefaults::fileName() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->fileName();
}

QVariant UserDefaults::value(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->contains(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    // A single write is a one-element batch, so it follows the same invalid-means-remove rule and
    // the same single sync.
    setValues({{key, value}});
}

void UserDefaults::setValues(const QList<std::pair<QString, QVariant>> &values)
{
    QMutexLocker locker(&m_mutex);
    for (const auto &[key, value] : values) {
        // An invalid QVariant, such as the one value() returns for an absent key, deletes the key
        // rather than storing an empty entry.
        if (value.isValid())
            m_settings->setValue(key, value);
        else
            m_settings->remove(key);
    }
    // One sync after the loop: a batch of three keys writes the file once, not three times.
    m_settings->sync();
}

void UserDefaults::remove(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    m_settings->remove(key);
    m_settings->sync();
}

bool UserDefaults::boolValue(const QString &key, bool defaultValue) const
{
    const QVariant v = value(key);
    // canConvert is false for an invalid variant, so an absent key gives defaultValue.
    return v.canConvert<bool>() ? v.toBool() : defaultValue;
}

int UserDefaults::intValue(const QString &key, int defaultValue) const
{
    bool ok = false;
    // toInt reports success through ok, so the text "42" read back from an INI file becomes 42,
    // while "abc" or an absent key gives defaultValue.
    const int result = value(key).toInt(&ok);
    return ok ? result : defaultValue;
}

double UserDefaults::doubleValue(const QString &key, double defaultValue) const
{
    bool ok = false;
    const double result = value(key).toDouble(&ok);
    return ok ? result : defaultValue;
}

QString UserDefaults::stringValue(const QString &key) const
{
    const QVariant v = value(key);
    // An absent or unconvertible value returns a null QString, which callers can tell apart from a
    // stored empty text with isNull().
    if (!v.isValid() || !v.canConvert<QString>())
        return QString();
    QString text = v.toString();
    // An empty text read back from the file must stay distinct from "absent".
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

QVariantList UserDefaults::listValue(const QString &key) const
{
    const QVariant v = value(key);
    // An absent key and a stored empty list both come back as an empty list here, unlike
    // stringValue().
    return v.canConvert<QVariantList>() ? v.toList() : QVariantList();
}

QVariantMap UserDefaults::mapValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.canConvert<QVariantMap>() ? v.toMap() : QVariantMap();
}

void UserDefaults::synchronize()
{
    QMutexLocker locker(&m_mutex);
    m_settings->sync();
}

} // namespace orvio
