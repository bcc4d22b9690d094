/*
 * Reads numbers out of service texts by their leading number, clamping them to the int range or
 * turning non-finite floats into zero.
 */
#include "MYRValueReading.h"

#include "toolkit/WJJsonText.h"

#include <cmath>
#include <limits>

namespace MYRValueReading {

int intValue(const QString &text)
{
    const double number = WJJsonText::leadingNumber(text);
    // NaN fails every comparison below, so it must be caught here before the cast.
    if (std::isnan(number))
        return 0;
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined; for example, "1e12" gives INT_MAX.
    if (number <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (number >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(number);
}

int intValue(const QJsonValue &value)
{
    return intValue(WJJsonText::text(value));
}

float floatValue(const QString &text)
{
    // Narrowing can overflow to infinity, for example with 1e40.
    const float number = static_cast<float>(WJJsonText::leadingNumber(text));
    return std::isfinite(number) ? number : 0.0f;
}

} // namespace MYRValueReading
