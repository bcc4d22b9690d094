/*
 * Turns the text of a ".strings" file into a StringsTable. The parse loop drives a Scanner cursor
 * through each entry in turn: blanks, a quoted key, "=", blanks, a quoted value, ";". The Scanner
 * holds only a reference to the decoded text, so that text must outlive it. Any failure inside an
 * entry counts one error and resumes after the next ";" outside quotes. fromFile reads a whole
 * file and hands its bytes to parse.
 */
#include "StringsTable.h"

#include <QFile>

#include <optional>

namespace orvio {

namespace {

// A cursor over the decoded text of a ".strings" file.
class Scanner
{
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    // Skips white space and both kinds of comment. Returns false on an
    // unterminated block comment (the rest of the file is dropped).
    bool skipBlank()
    {
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos);
            if (c.isSpace()) {
                ++m_pos;
            } else if (lookingAt(QLatin1String("//"))) {
                const qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_pos);
                // A line comment on the last line, with no newline after it, moves the cursor to
                // the end of the text.
                m_pos = end < 0 ? m_text.size() : end + 1;
            } else if (lookingAt(QLatin1String("/*"))) {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                if (end < 0) {
                    m_pos = m_text.size();
                    return false;
                }
                m_pos = end + 2;
            } else {
                return true;
            }
        }
        return true;
    }

    bool take(QChar expected)
    {
        if (atEnd() || m_text.at(m_pos) != expected)
            return false;
        ++m_pos;
        return true;
    }

    // A double-quoted text with its escapes resolved.
    std::optional<QString> quoted()
    {
        if (!take(QLatin1Char('"')))
            return std::nullopt;
        QString result = QStringLiteral(""); // an empty text, not a missing one
        bool valid = true; // a bad escape spoils the text, but the scan goes on to its end
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return valid ? std::optional<QString>(result) : std::nullopt;
            if (c != QLatin1Char('\\')) {
                result.append(c);
                continue;
            }
            if (atEnd())
                break;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case 'n': result.append(QLatin1Char('\n')); break;
            case 'r': result.append(QLatin1Char('\r')); break;
            case 't': result.append(QLatin1Char('\t')); break;
            case 'U':
            case 'u': {
                bool ok = false;
                const QString digits = m_text.mid(m_pos, 4);
                const ushort code = digits.toUShort(&ok, 16);
                if (ok && digits.size() == 4) {
                    m_pos += 4;
                    result.append(QChar(code));
                } else {
                    valid = false;
                }
                break;
            }
            default: result.append(e); break; // \" \\ and any other escaped character
            }
        }
        // The text ended inside the quotes, or right after a backslash.
        return std::nullopt;
    }

    // Moves past the next ";" outside quotes (recovery after a malformed entry).
    void skipEntry()
    {
        bool inQuotes = false;
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            // The escaped character is stepped over, so that \" inside quotes does not end them.
            if (inQuotes && c == QLatin1Char('\\'))
                ++m_pos;
            else if (c == QLatin1Char('"'))
                inQuotes = !inQuotes;
            else if (!inQuotes && c == QLatin1Char(';'))
                return;
        }
    }

private:
    bool lookingAt(QLatin1String s) const
    {
        return QStringView(m_text).mid(m_pos).startsWith(s);
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

StringsTable StringsTable::parse(const QByteArray &utf8)
{
    StringsTable table;
    QString text = QString::fromUtf8(utf8);
    // A leading byte order mark is dropped; otherwise the first key would fail its opening quote.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Scanner scanner(text);
    while (true) {
        // An unterminated block comment ends the parse with one error.
        if (!scanner.skipBlank()) {
            ++table.m_errorCount;
            break;
        }
        if (scanner.atEnd())
            break;
        std::optional<QString> key = scanner.quoted();
        std::optional<QString> value;
        // The checks short-circuit, so the value stays empty as soon as one part of the entry is
        // missing.
        if (key && scanner.skipBlank() && scanner.take(QLatin1Char('=')) && scanner.skipBlank())
            value = scanner.quoted();
        if (value && scanner.skipBlank() && scanner.take(QLatin1Char(';'))) {
            table.m_texts.insert(*key, *value);
            continue;
        }
        ++table.m_errorCount;
        // Skipping starts where the scan stopped. For `"a" = b;` the key and "=" are read, and
        // quoted() fails at b without moving. The skip then ends just past the ";".
        scanner.skipEntry();
    }
    return table;
}

StringsTable StringsTable::fromFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty table with an error count of zero.
    if (!file.open(QIODevice::ReadOnly))
        return StringsTable();
    return parse(file.readAll());
}

} // namespace orvio
