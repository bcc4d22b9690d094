#pragma once

#include <QString>

namespace orvio {

// The user-visible text for `key` from the application's strings table
// (kLocalizedStringsResource, built into the resources library), or the key
// itself when the table has no entry for it. The table is read once, on first
// use. There is one table, in English.
QString localizedString(const QString &key);

// Where the strings table is read from.
inline constexpr const char *kLocalizedStringsResource = ":/strings/Localizable.strings";

// Reads the strings table from `path` instead (tests); an empty path returns to
// the built-in resource. Takes effect at the next lookup.
void setLocalizedStringsPath(const QString &path);

} // namespace orvio
