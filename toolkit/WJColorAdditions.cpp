/*
 * Parses a six-digit hex text into an opaque QColor after trimming, upper-casing and removing a
 * "0X" or "#" prefix; a helper reads each two-character pair.
 */
#include "WJColorAdditions.h"

namespace WJColorAdditions {

namespace {
int leadingHexValue(QStringView pair)
{
    int value = 0;
    for (const QChar c : pair) {
        const char16_t u = c.unicode();
        // Only upper-case letters count because the caller upper-cased the text; a non-hex
        // character ends the pair, so "4G" gives 4 and "G4" gives 0.
        const int digit = (u >= u'0' && u <= u'9') ? u - u'0' : (u >= u'A' && u <= u'F') ? u - u'A' + 10 : -1;
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}
} // namespace

QColor colorWithHexString(const QString &hexString)
{
    QString text = hexString.trimmed().toUpper();
    const QColor clear(0, 0, 0, 0);
    if (text.size() < 6)
        return clear;
    if (text.startsWith(QLatin1String("0X")))
        text.remove(0, 2);
    else if (text.startsWith(u'#'))
        text.remove(0, 1);
    if (text.size() != 6)
        return clear;
    const QStringView view(text);
    return QColor(leadingHexValue(view.mid(0, 2)), leadingHexValue(view.mid(2, 2)),
                  leadingHexValue(view.mid(4, 2)), 255);
}

} // namespace WJColorAdditions
