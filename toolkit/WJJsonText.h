#pragma once

#include <QJsonValue>
#include <QString>

// Conversions of decoded JSON values into the plain values of model properties.
// They follow the rules every model class relies on: numbers become text
// through their integer value when they have one, numeric text becomes a
// number by its leading digits.
namespace WJJsonText {

// Text of a JSON value: text as it stands; a number as its decimal text (an
// integral number through its integer value, so 4.2e7 gives "42000000", never
// "4.2e+07"); a flag as "1" or "0". A null QString for null, undefined, arrays
// and objects.
QString text(const QJsonValue &value);

// Decimal text of a number, integral values without fraction or exponent.
QString numberText(double number);

// The number a text starts with (after leading white space): an optional sign,
// digits, a fraction and an exponent. 0 when the text starts with no number.
double leadingNumber(const QString &text);

// Flag reading of a text: after leading white space, an optional sign and
// leading zeros, true when the next character is Y, y, T, t or a digit 1-9.
bool flag(const QString &text);

} // namespace WJJsonText
