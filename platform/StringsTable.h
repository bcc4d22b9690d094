#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace orvio {

// A table of localized texts read from a UTF-8 ".strings" file:
//
//     /* A comment, possibly over several lines. */
//     // A line comment.
//     "KEY" = "value";
//
// Keys and values are double-quoted and may hold the escapes \" \\ \n \r \t
// and \Uxxxx (four hexadecimal digits). A later entry with the same key
// replaces an earlier one. A malformed entry is skipped up to its ";" and
// counted in errorCount(); the entries around it are kept.
class StringsTable
{
public:
    static StringsTable parse(const QByteArray &utf8);
    // Reads and parses a file (also a ":/" resource); empty when unreadable.
    static StringsTable fromFile(const QString &path);

    bool contains(const QString &key) const { return m_texts.contains(key); }
    // The text for `key`, or a null QString when there is none.
    QString text(const QString &key) const { return m_texts.value(key); }
    int size() const { return int(m_texts.size()); }
    int errorCount() const { return m_errorCount; }

private:
    QHash<QString, QString> m_texts;
    int m_errorCount = 0;
};

} // namespace orvio
