/*
 * Finds resources in the Qt resource system under ":/bundle/" and answers a few information keys
 * from the current device profile. dataForResource uses pathForResource, so both follow the same
 * existence rule.
 */
#include "Bundle.h"

#include "platform/DeviceProfile.h"

#include <QFile>
#include <QFileInfo>

namespace orvio {

QString Bundle::pathForResource(const QString &name, const QString &type)
{
    // An empty name gives a null string instead of probing the ":/bundle/" directory itself.
    if (name.isEmpty())
        return QString();
    QString path = QStringLiteral(":/bundle/") + name;
    if (!type.isEmpty())
        path += QLatin1Char('.') + type;
    const QFileInfo info(path);
    // isFile rejects a resource directory whose path happens to match.
    return info.exists() && info.isFile() ? path : QString();
}

std::optional<QByteArray> Bundle::dataForResource(const QString &name, const QString &type)
{
    const QString path = pathForResource(name, type);
    // Checks isNull because pathForResource returns a null QString when the resource is missing.
    if (path.isNull())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString Bundle::infoValue(const QString &key)
{
    const DeviceProfile &profile = DeviceProfile::current();
    // Keys are matched exactly and with case.
    if (key == QLatin1String("CFBundleShortVersionString"))
        return profile.shortVersion();
    if (key == QLatin1String("CFBundleVersion"))
        return profile.buildNumber();
    if (key == QLatin1String("CFBundleIdentifier"))
        return profile.bundleIdentifier();
    return QString();
}

} // namespace orvio
