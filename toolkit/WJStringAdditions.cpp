/*
 * Implements the text helpers as free functions over QString. The trims take a character-set
 * predicate passed as a std::function and scan inward from one end. isEmpty and
 * stringWithJustNumbers test for a null text explicitly.
 */
#include "WJStringAdditions.h"

#include <QRegularExpression>
#include <QUrl>

namespace WJStringAdditions {

CharacterSet whitespaceCharacterSet()
{
    // Tab is named by hand because it is a control character, not in the Separator_Space category.
    return [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
}

CharacterSet whitespaceAndNewlineCharacterSet()
{
    return [](QChar c) {
        // U+0085 is a control character too, so it is named with the ASCII breaks. U+2028 and
        // U+2029 come in through the line and paragraph separator categories.
        return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == QChar(0x85)
               || c.category() == QChar::Separator_Space || c.category() == QChar::Separator_Line
               || c.category() == QChar::Separator_Paragraph;
    };
}

QString stringWithFormat(const QString &format, const QStringList &array)
{
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    // Example: "%@ of %@ (100%%)" with ["3", "7"] gives "3 of 7 (100%)". With only ["3"], the
    // second placeholder gives nothing.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A '%' as the last character, or followed by anything else, is copied as is: "50%" stays
        // "50%" and "%d" stays "%d".
        if (c == u'%' && i + 1 < format.size()) {
            const QChar kind = format.at(i + 1);
            if (kind == u'@') {
                if (next < array.size())
                    result += array.at(next);
                // Advanced even past the end of the list, so every later placeholder is also left
                // empty.
                ++next;
                ++i;
                continue;
            }
            if (kind == u'%') {
                result += u'%';
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

QString stringByTrimmingLeadingCharactersInSet(const QString &text, const CharacterSet &set)
{
    qsizetype start = 0;
    while (start < text.size() && set(text.at(start)))
        ++start;
    // Gives back the input itself when nothing was trimmed, so no new string is made.
    return start == 0 ? text : text.mid(start);
}

QString stringByTrimmingTrailingCharactersInSet(const QString &text, const CharacterSet &set)
{
    qsizetype end = text.size();
    while (end > 0 && set(text.at(end - 1)))
        --end;
    return end == text.size() ? text : text.left(end);
}

QString stringByTrimmingLeadingWhitespace(const QString &text)
{
    return stringByTrimmingLeadingCharactersInSet(text, whitespaceCharacterSet());
}

QString stringByTrimmingTrailingWhitespace(const QString &text)
{
    return stringByTrimmingTrailingCharactersInSet(text, whitespaceCharacterSet());
}

QString stringByTrimmingLeadingWhitespaceAndNewline(const QString &text)
{
    return stringByTrimmingLeadingCharactersInSet(text, whitespaceAndNewlineCharacterSet());
}

QString stringByTrimmingTrailingWhitespaceAndNewline(const QString &text)
{
    return stringByTrimmingTrailingCharactersInSet(text, whitespaceAndNewlineCharacterSet());
}

QString stringWithJustNumbers(const QString &text)
{
    if (text.isNull())
        return QString();
    // Starts as a non-null empty text, so a text with no digits gives "" and only a null input
    // gives the null text.
    QString digits = QStringLiteral("");
    for (const QChar c : text) {
        // QChar::isDigit accepts any Unicode decimal digit, not just 0-9.
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

QString urlEncode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString urlDecode(const QString &text)
{
    return text;
}

bool isEmpty(const QString &text)
{
    // A null QString is also empty, so the isNull test is what makes "no text" give false.
    return !text.isNull() && text.isEmpty();
}

bool isNotEmpty(const QString &text)
{
    return !text.isEmpty();
}

bool isEmail(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(.+@.+\.[A-Za-z]{2}[A-Za-z]*)")));
    return pattern.match(text).hasMatch();
}

QString stringByCapitalizingFirstCharacter(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    result[0] = result.at(0).toUpper();
    return result;
}

QString notNil(const QString &text)
{
    // isEmpty is true for both the null text and "", so either one comes back as the non-null "".
    return text.isEmpty() ? QStringLiteral("") : text;
}

bool myContainsString(const QString &text, const QString &other)
{
    // QString::contains finds an empty string in any text, hence the explicit check.
    return !other.isEmpty() && text.contains(other, Qt::CaseSensitive);
}

} // namespace WJStringAdditions
