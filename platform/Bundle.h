#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvio {

// The application bundle: resource files shipped inside the executable (the
// Qt resource system, under ":/bundle/", filled by the resources library) and
// the information keys of the application.
class Bundle
{
public:
    // ":/bundle/<name>.<type>" (":/bundle/<name>" when `type` is empty) when
    // that resource exists, else a null QString.
    static QString pathForResource(const QString &name, const QString &type);
    // The bytes of that resource, or nothing when it does not exist.
    static std::optional<QByteArray> dataForResource(const QString &name, const QString &type);

    // "CFBundleShortVersionString", "CFBundleVersion" and "CFBundleIdentifier",
    // from DeviceProfile::current(); a null QString for any other key.
    static QString infoValue(const QString &key);
};

} // namespace orvio
