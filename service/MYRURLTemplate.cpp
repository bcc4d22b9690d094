/*
 * Fills a path template from left to right in one pass. Literal text is copied as it is, and each
 * bracketed name that is a parameter key is replaced by the parameter's value. The scan position
 * only moves forward past the text already copied.
 */
#include "service/MYRURLTemplate.h"

#include "toolkit/WJStringAdditions.h"

namespace MYRURLTemplate {

QString fill(const QString &pathTemplate, const QVariantMap &params, const QStringList &encoded)
{
    QString url;
    url.reserve(pathTemplate.size());
    qsizetype position = 0;
    while (position < pathTemplate.size()) {
        const qsizetype open = pathTemplate.indexOf(QLatin1Char('['), position);
        // With no further "[" or no closing "]", the loop stops and the rest, an unmatched bracket
        // included, is copied unchanged after it.
        if (open < 0)
            break;
        const qsizetype close = pathTemplate.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        const QString name = pathTemplate.mid(open + 1, close - open - 1);
        const auto parameter = params.constFind(name);
        if (parameter == params.cend()) {
            // Not a parameter: keep the "[" and look again from the next character,
            // so "[[nid]" still fills its inner name.
            url += pathTemplate.mid(position, open + 1 - position);
            position = open + 1;
            continue;
        }
        const QString value = parameter->toString();
        url += pathTemplate.mid(position, open - position);
        // Example: "node/[nid]" with nid "a b" gives "node/a%20b"; with "nid" listed in encoded it
        // gives "node/a b".
        url += encoded.contains(name) ? value : WJStringAdditions::urlEncode(value);
        position = close + 1;
    }
    url += pathTemplate.mid(position);
    return url;
}

} // namespace MYRURLTemplate
