#pragma once

#include <QString>

namespace WJNumberUtil {

// `number` as an amount without a currency symbol, in the grouping and decimal
// marks of the default locale, with at most `digits` fraction digits: two are
// kept when `digits` allows (1234.5 with 3 gives "1,234.50" in en_US), fewer
// only when `digits` is below 2.
QString getString(double number, int digits);

} // namespace WJNumberUtil
