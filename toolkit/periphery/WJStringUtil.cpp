/*
 * Independent string helpers. Two of them lean on the kit's string and colour additions. Reading a
 * CSV resource fetches the resource's bytes, splits them into lines, and passes each line to
 * newCSVLine.
 */
#include "toolkit/periphery/WJStringUtil.h"

#include "platform/Bundle.h"
#include "toolkit/WJColorAdditions.h"
#include "toolkit/WJStringAdditions.h"

#include <bit>
#include <cstdint>

namespace WJStringUtil {

QString assignNumberPostfix(int number)
{
    switch (number) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

QString checkString(const QString &a, const QString &append)
{
    if (a.isNull())
        return append;
    return a + append;
}

QString fixXMLEscapedCharacter(const QString &text)
{
    QString fixed = text;
    // A single pass, so "&amp;amp;" becomes "&amp;".
    return fixed.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

float floatFromHex(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // Only one prefix is skipped, and only after leading blanks.
    if (i + 1 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X'))
        i += 2;
    std::uint64_t value = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        // Only ASCII digits count, so other Unicode digits end the number. Letters a to f are
        // taken in either case.
        const int digit = QChar(text.at(i)).isDigit() && text.at(i).unicode() < 128
                              ? text.at(i).unicode() - '0'
                              : (text.at(i).toLower() >= u'a' && text.at(i).toLower() <= u'f'
                                     ? text.at(i).toLower().unicode() - 'a' + 10
                                     : -1);
        if (digit < 0)
            break;
        anyDigit = true;
        // Saturates just past 32 bits so later digits cannot overflow the 64-bit value.
        value = std::min<std::uint64_t>(value * 16 + std::uint64_t(digit), 0xFFFFFFFFull + 1);
    }
    if (!anyDigit)
        return 0.0f;
    // A number too large for 32 bits reads as the largest pattern, as a scanner does.
    const std::uint32_t bits = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : std::uint32_t(value);
    // Example: "0x3F800000" gives the bits 0x3F800000, which is 1.0f.
    return std::bit_cast<float>(bits);
}

QList<QStringList> parseCSVFile(const QString &name, const QString &type, bool hasHeaderRow)
{
    QList<QStringList> rows;
    const auto bytes = orvio::Bundle::dataForResource(name, type);
    if (!bytes)
        return rows;
    // Lines split only at '\n', so CRLF text keeps '\r' on each line's last field. A trailing
    // newline adds a final row holding one empty field.
    const QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    for (qsizetype i = hasHeaderRow ? 1 : 0; i < lines.size(); ++i)
        rows.append(newCSVLine(lines.at(i)));
    return rows;
}

QStringList newCSVLine(const QString &line)
{
    const QChar quote(u'"');
    QStringList result;
    QStringList pending;
    // Splits at every comma first, then rejoins the pieces of a quoted field. For example,
    // `a,"b,c",d` gives a, "b,c" and d.
    const QStringList pieces = line.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        if (piece.isEmpty()) {
            result.append(QString(QLatin1String("")));
            continue;
        }
        const bool starts = piece.startsWith(quote);
        const bool ends = piece.endsWith(quote);
        // Example: `",x"` splits into `"` and `x"`, which rejoin as ",x". Likewise `"x,"` gives
        // "x,".
        if (piece.size() == 1 && starts) {
            // A lone quote opens a quoted field, or closes the one that is open.
            if (pending.isEmpty()) {
                pending.append(QString(QLatin1String("")));
            } else {
                pending.append(QString(QLatin1String("")));
                result.append(pending.join(QLatin1Char(',')));
                pending.clear();
            }
        } else if (starts && !ends) {
            pending.append(piece.mid(1));
        } else if (starts && ends) {
            // A piece of exactly `""` gives an empty field.
            result.append(piece.mid(1, piece.size() - 2));
        } else if (ends) {
            pending.append(piece.left(piece.size() - 1));
            result.append(pending.join(QLatin1Char(',')));
            pending.clear();
        } else if (!pending.isEmpty()) {
            pending.append(piece);
        } else {
            result.append(piece);
        }
    }
    return result;
}

QString newStringOnlyNumeric(const QString &text)
{
    return WJStringAdditions::stringWithJustNumbers(text);
}

QColor colorForHex(const QString &text)
{
    // Trimmed and uppercased before the length check, so " #ff8800 " counts.
    QString hex = text.trimmed().toUpper();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    // Any other length after the '#' is removed, such as a three-digit shorthand, gives black.
    if (hex.size() != 6)
        return QColor(Qt::black);
    // Six characters left: each pair is read as the kit reads "#RRGGBB".
    return WJColorAdditions::colorWithHexString(QLatin1Char('#') + hex);
}

} // namespace WJStringUtil
