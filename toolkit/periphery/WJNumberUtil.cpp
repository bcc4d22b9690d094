/*
 * Formats at full precision in the default locale, then trims trailing zero digits down to the
 * minimum. For example, 1234.5 with 4 digits gives "1,234.5000" in en_US, which trims to
 * "1,234.50".
 */
#include "toolkit/periphery/WJNumberUtil.h"

#include <QLocale>

#include <algorithm>

namespace WJNumberUtil {

QString getString(double number, int digits)
{
    const int maximum = std::max(0, digits);
    const int minimum = std::min(2, maximum);
    const QLocale locale;
    QString text = locale.toString(number, 'f', maximum);
    // Drop trailing zeros beyond the minimum, as a number formatter does.
    const QString point = locale.decimalPoint();
    const qsizetype pointAt = text.lastIndexOf(point);
    if (pointAt >= 0) {
        qsizetype end = text.size();
        // The minimum stops the trim early. With 1 digit, "2.0" stays "2.0"; with 3 digits,
        // "2.000" becomes "2.00".
        while (end - pointAt - point.size() > minimum && QStringView(text).mid(end - 1, 1) == locale.zeroDigit())
            --end;
        if (end - pointAt - point.size() == 0)
            end = pointAt;
        text.truncate(end);
    }
    return text;
}

} // namespace WJNumberUtil
