/*
 * Reports a conversion by writing an "ads" line with the value and the repeatable flag to the
 * analytics log. A one-off conversion is first looked up by digest in a list kept in the user
 * defaults; it is skipped when found and recorded otherwise.
 */
#include "DesktopAdConversionPing.h"

#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

namespace orvio {

namespace {

QString conversionDigest(const QString &conversionId, const QString &label)
{
    // The newline separates id and label, so the pairs ("ab", "c") and ("a", "bc") hash
    // differently.
    const QByteArray text = conversionId.toUtf8() + '\n' + label.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

} // namespace

DesktopAdConversionPing::DesktopAdConversionPing(std::shared_ptr<AnalyticsLog> log) : m_log(std::move(log)) {}

void DesktopAdConversionPing::reportWithConversionId(const QString &conversionId, const QString &label,
                                                     const QString &value, bool isRepeatable)
{
    // The digest is stored before the line is appended, so a conversion whose write fails still
    // counts as reported and is not retried.
    if (!isRepeatable) {
        UserDefaults &defaults = UserDefaults::standard();
        const QString key = QString::fromLatin1(kAdConversionsReportedDefaultsKey);
        QStringList reported = defaults.value(key).toStringList();
        const QString digest = conversionDigest(conversionId, label);
        // A digest that is already stored ends the call silently, with nothing logged.
        if (reported.contains(digest))
            return;
        reported.append(digest);
        defaults.setValue(key, reported);
    }
    m_log->append(QStringLiteral("ads"), {{QStringLiteral("kind"), QStringLiteral("conversion")},
                                          {QStringLiteral("value"), value},
                                          {QStringLiteral("repeatable"), isRepeatable}});
}

} // namespace orvio
