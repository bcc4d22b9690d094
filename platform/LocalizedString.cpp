/*
 * Text comes from one lazily held ResourceFile of a StringsTable, loaded from
 * kLocalizedStringsResource through loadTable. setLocalizedStringsPath points that same object at
 * another path.
 */
#include "LocalizedString.h"

#include "platform/ResourceFile.h"
#include "platform/StringsTable.h"

namespace orvio {

namespace {

StringsTable loadTable(const QString &path)
{
    StringsTable table = StringsTable::fromFile(path);
    // Malformed entries are only reported; the table is still used with the entries that parsed.
    if (table.errorCount() > 0)
        qWarning("Localized strings: %d malformed entries in %s", table.errorCount(),
                 qPrintable(path));
    return table;
}

ResourceFile<StringsTable> &stringsFile()
{
    static ResourceFile<StringsTable> file(QString::fromLatin1(kLocalizedStringsResource),
                                           loadTable);
    return file;
}

} // namespace

QString localizedString(const QString &key)
{
    const QString text = stringsFile().value().text(key);
    // Only a null result falls back to the key. An entry whose text is empty but not null yields
    // the empty string.
    return text.isNull() ? key : text;
}

void setLocalizedStringsPath(const QString &path)
{
    stringsFile().setPath(path);
}

} // namespace orvio
