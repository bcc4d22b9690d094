#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

// Text operations used across the client. A null QString stands for "no text
// at all", which some operations answer differently from the empty text "".
namespace WJStringAdditions {

using CharacterSet = std::function<bool(QChar)>;

// Space characters (Unicode space separators) and tab.
CharacterSet whitespaceCharacterSet();
// The above plus line and paragraph breaks (LF, VT, FF, CR, NEL, U+2028, U+2029).
CharacterSet whitespaceAndNewlineCharacterSet();

// "%@" placeholders of `format` filled with `array`'s elements in order ("%%" gives "%").
// A placeholder without an element is left empty; extra elements are ignored.
QString stringWithFormat(const QString &format, const QStringList &array);

QString stringByTrimmingLeadingCharactersInSet(const QString &text, const CharacterSet &set);
QString stringByTrimmingTrailingCharactersInSet(const QString &text, const CharacterSet &set);
QString stringByTrimmingLeadingWhitespace(const QString &text);
QString stringByTrimmingTrailingWhitespace(const QString &text);
QString stringByTrimmingLeadingWhitespaceAndNewline(const QString &text);
QString stringByTrimmingTrailingWhitespaceAndNewline(const QString &text);
// Only the decimal digits of the text.
QString stringWithJustNumbers(const QString &text);
// UTF-8 percent-encoding of everything but letters, digits and - . _ ~ (upper-case hex).
QString urlEncode(const QString &text);
// The text unchanged: no escape is replaced.
QString urlDecode(const QString &text);
// True for the empty text only; false for any other text and for no text at all.
bool isEmpty(const QString &text);
// True for a text of at least one character.
bool isNotEmpty(const QString &text);
// Whether the whole text matches ".+@.+\.[A-Za-z]{2}[A-Za-z]*".
bool isEmail(const QString &text);
// The first character in upper case, the rest unchanged.
QString stringByCapitalizingFirstCharacter(const QString &text);
// The text when it has a character; otherwise (empty or none) the empty text "".
QString notNil(const QString &text);
// Case-sensitive substring test; an empty `other` is never contained.
bool myContainsString(const QString &text, const QString &other);

} // namespace WJStringAdditions
