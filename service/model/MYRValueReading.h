#pragma once

#include <QJsonValue>
#include <QString>

// How the model classes read a number out of a text property. The service
// sends many numbers as text (durations, votes, formats), and the mapping
// keeps a number it sends as a number as its decimal text, so both forms end
// up here. A text is read by its leading number ("12abc" gives 12); a text
// without one, or no text at all, gives 0.
namespace MYRValueReading {

// The leading number truncated towards zero and clamped to the int range.
int intValue(const QString &text);
// The same for a JSON value: a number through its decimal text, a text by its
// leading number, a flag as 1 or 0; anything else gives 0.
int intValue(const QJsonValue &value);

// The leading number in single precision; 0 when it is not finite there (a
// value beyond the float range), so the texts built from it stay numbers.
float floatValue(const QString &text);

} // namespace MYRValueReading
