#pragma once

#include <QString>
#include <QVariant>

namespace orvio {

// Keys and ids the client is built with (service client key pair, analytics
// keys...) as settings with defaults. The defaults live in one JSON object,
// the resource kConfigurationDefaultsResource; a value stored in the user
// defaults under "config/<key>" overrides the default. Values are never logged.
class Configuration
{
public:
    // The override when set, else the default, else an invalid QVariant.
    static QVariant value(const QString &key);
    // value(key) as text; a null QString when there is none.
    static QString string(const QString &key);

    // Reads the defaults from `path` instead (tests); an empty path returns to
    // the built-in resource. Takes effect at the next lookup.
    static void setDefaultsPath(const QString &path);
};

inline constexpr const char *kConfigurationDefaultsResource = ":/config/defaults.json";

} // namespace orvio
