#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// String operations: number postfixes, joining, CSV reading, hex numbers and colours.
namespace WJStringUtil {

// "st", "nd", "rd" for 1, 2, 3; "th" for every other number (21 too).
QString assignNumberPostfix(int number);
// `a` followed by `b`; `b` alone when `a` is null.
QString checkString(const QString &a, const QString &append);
// Every "&amp;" replaced by "&".
QString fixXMLEscapedCharacter(const QString &text);
// The float whose 32-bit pattern is the hexadecimal number at the start of
// `text` (blanks and a "0x" may come first); 0 when no digit can be read.
float floatFromHex(const QString &text);

// The rows of the application-bundle resource `name`.`type` read as UTF-8 and
// split at every line feed, each row split by newCSVLine(); the first line is
// skipped when `hasHeaderRow`. A missing resource gives no rows.
QList<QStringList> parseCSVFile(const QString &name, const QString &type, bool hasHeaderRow);
// The fields of one CSV line (commas inside double quotes kept; quotes inside
// a field are not unescaped; a quoted field that never closes is dropped).
QStringList newCSVLine(const QString &line);

// The text without the characters that are not decimal digits.
QString newStringOnlyNumeric(const QString &text);
// "#RRGGBB" or "RRGGBB" (blanks around it allowed, any case); black for anything else.
QColor colorForHex(const QString &text);

} // namespace WJStringUtil
