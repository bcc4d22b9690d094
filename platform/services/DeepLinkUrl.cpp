/*
 * Turns "orvio:" links into link parameters and bounds what the log shows of them. fromText()
 * checks the length twice: once on the UTF-8 text and once on the encoded URL. parameters()
 * collects the query items first, then lets the host and path choose the shape and override "type"
 * and "nid", then checks the ids and sets the clicked-link flag last. Both forLog() overloads
 * print through QDebug and cut the result with bounded().
 */
#include "DeepLinkUrl.h"

#include "platform/services/DeepLinkClient.h"

#include <QDebug>
#include <QStringList>
#include <QUrlQuery>

namespace orvio {

namespace {

bool isAllDigits(const QString &text)
{
    // Empty text is not all digits, so a link with "nid=" and no value is refused.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // The comparison is on UTF-16 code units, so only ASCII digits pass; digits from other
        // scripts are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool isPathType(const QString &host)
{
    static const QStringList types{QStringLiteral("video"),    QStringLiteral("node"),
                                   QStringLiteral("series"),   QStringLiteral("guide"),
                                   QStringLiteral("category"), QStringLiteral("channel")};
    return types.contains(host);
}

// The path's one segment ("/42" or "/42/"), or a null text when there is not exactly one.
QString singleSegment(const QString &path)
{
    // Example: "/42/" splits into ["", "42", ""], and dropping the empty ends leaves ["42"].
    // "/4/2" and "//42" leave two segments, and "" or "/" leave none, so each of them gives a null
    // text.
    QStringList segments = path.split(QLatin1Char('/'));
    if (!segments.isEmpty() && segments.first().isEmpty())
        segments.removeFirst();
    if (!segments.isEmpty() && segments.last().isEmpty())
        segments.removeLast();
    return segments.size() == 1 ? segments.first() : QString();
}

// `printed` (a QDebug form, already quoted and escaped) cut to the log's bound.
QString bounded(const QString &printed)
{
    if (printed.size() <= DeepLinkUrl::kMaxLoggedCharacters)
        return printed;
    qsizetype cut = DeepLinkUrl::kMaxLoggedCharacters;
    // If the 200th character is the first half of a surrogate pair, the cut moves back by one. The
    // length reported after the cut is still the whole printed size.
    if (printed.at(cut - 1).isHighSurrogate())
        --cut; // never half a character
    // Example: a 250-character print becomes its first 200 characters followed by "... (250
    // characters)".
    return printed.left(cut) + QStringLiteral("... (%1 characters)").arg(printed.size());
}

} // namespace

std::optional<QUrl> DeepLinkUrl::fromText(const QString &text)
{
    // Measured as text, before QUrl reads it.
    const qsizetype textBytes = text.toUtf8().size();
    // A text of 65536 bytes passes and one of 65537 is refused. The warning carries only the
    // count, never the text.
    if (!fitsLength(textBytes)) {
        qWarning().noquote() << refusal(textBytes);
        return std::nullopt;
    }
    const QUrl url(text);
    // Percent-encoding can turn one byte into three, so a text that fits may still encode past the
    // limit; this second check catches that.
    const qsizetype encodedBytes = url.toEncoded().size();
    if (!fitsLength(encodedBytes)) {
        qWarning().noquote() << refusal(encodedBytes);
        return std::nullopt;
    }
    return url;
}

QString DeepLinkUrl::refusal(qsizetype bytes)
{
    return QStringLiteral("a link of %1 bytes is refused: a link may take at most %2 bytes")
        .arg(bytes)
        .arg(kMaxLinkBytes);
}

QString DeepLinkUrl::forLog(const QVariantMap &params)
{
    QString printed;
    QDebug(&printed).nospace() << params;
    return bounded(printed);
}

QString DeepLinkUrl::forLog(const QString &text)
{
    QString printed;
    QDebug(&printed).nospace() << text;
    return bounded(printed);
}

bool DeepLinkUrl::isDeepLink(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String(kScheme), Qt::CaseInsensitive) == 0;
}

std::optional<QVariantMap> DeepLinkUrl::parameters(const QUrl &url)
{
    if (!isDeepLink(url))
        return std::nullopt;

    QVariantMap params;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // Keys and values arrive fully decoded. The first of repeated keys wins ("a=1&a=2" keeps "1"),
    // and items with an empty key are dropped.
    for (const auto &[key, value] : items) {
        if (!key.isEmpty() && !params.contains(key))
            params.insert(key, value);
    }

    const QString host = url.host(QUrl::FullyDecoded);
    const QString path = url.path(QUrl::FullyDecoded);
    if (host == QLatin1String("open")) {
        if (!path.isEmpty() && path != QLatin1String("/"))
            return std::nullopt;
    } else if (isPathType(host)) {
        const QString id = singleSegment(path);
        if (id.isNull())
            return std::nullopt;
        params.insert(QStringLiteral("type"), host);
        params.insert(QStringLiteral("nid"), id);
    } else {
        return std::nullopt;
    }

    for (const char *idKey : {"nid", "uid"}) {
        const QString key = QString::fromLatin1(idKey);
        if (params.contains(key) && !isAllDigits(params.value(key).toString()))
            return std::nullopt;
    }
    // The flag is inserted last, so a query item with the same key is replaced by boolean true.
    params.insert(QString::fromLatin1(kDeepLinkClickedLinkKey), true);
    return params;
}

} // namespace orvio
