/*
 * Looks up configuration values: a user-defaults entry under "config/<key>" wins, and otherwise
 * the key is read from a JSON object of defaults loaded through a ResourceFile, whose path tests
 * can change. Defaults that cannot be read or are not an object give an empty map, so each lookup
 * then ends in an invalid QVariant.
 */
#include "Configuration.h"

#include "platform/ResourceFile.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvio {

namespace {

QVariantMap readDefaults(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Configuration: cannot read the defaults %s", qPrintable(path));
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        // The parser's message only: the file's content is never logged.
        qWarning("Configuration: the defaults %s are not a JSON object (%s)", qPrintable(path),
                 qPrintable(error.errorString()));
        return {};
    }
    return document.object().toVariantMap();
}

ResourceFile<QVariantMap> &defaultsFile()
{
    static ResourceFile<QVariantMap> file(QString::fromLatin1(kConfigurationDefaultsResource),
                                          readDefaults);
    return file;
}

} // namespace

QVariant Configuration::value(const QString &key)
{
    // An override is any valid stored value; an invalid one falls through to the default, and a
    // key found in neither gives an invalid QVariant.
    const QVariant overridden = UserDefaults::standard().value(QStringLiteral("config/") + key);
    return overridden.isValid() ? overridden : defaultsFile().value().value(key);
}

QString Configuration::string(const QString &key)
{
    const QVariant v = value(key);
    return v.isValid() && v.canConvert<QString>() ? v.toString() : QString();
}

void Configuration::setDefaultsPath(const QString &path)
{
    defaultsFile().setPath(path);
}

} // namespace orvio
