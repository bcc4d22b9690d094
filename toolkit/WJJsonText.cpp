/*
 * Turns decoded JSON values into the text, number and flag forms model properties hold, and reads
 * numbers and flags back out of free text. text() dispatches on the value's type and uses
 * numberText for numbers; leadingNumber and flag scan a string by hand and stop at the first
 * character outside their pattern.
 */
#include "WJJsonText.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace WJJsonText {

QString numberText(double number)
{
    // Integral values within the exact range of a double print as integers.
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // Larger or fractional values, NaN and infinities take the shortest 'g' form, which may carry
    // an exponent.
    if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) <= exactLimit)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    // The sign stays inside the converted span, so "-2.5x" reads -2.5.
    const qsizetype start = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    auto isDigit = [&](qsizetype at) { return at < n && text.at(at) >= u'0' && text.at(at) <= u'9'; };
    bool digits = false;
    while (isDigit(i)) {
        ++i;
        digits = true;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or "." holds no digits and gives 0.
    if (!digits)
        return 0.0;
    qsizetype end = i;
    // An exponent is taken only when digits follow it: "2e" and "2e+" both read 2.
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            end = j;
        }
    }
    bool ok = false;
    // The C locale reads '.' as the decimal point whatever the user's locale; a failed conversion
    // gives 0.
    const double number = QLocale::c().toDouble(QStringView(text).mid(start, end - start), &ok);
    return ok ? number : 0.0;
}

bool flag(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // Example: "-007" reaches '7' and is true; "00" runs out and is false; "0.5" stops at '.' and
    // is false.
    while (i < n && text.at(i) == u'0')
        ++i;
    if (i >= n)
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace WJJsonText
