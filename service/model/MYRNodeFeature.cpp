/*
 * Formats a feature's duration, a watched position and its region rule as display texts, reading
 * the decimal duration text through the shared value reader.
 */
#include "MYRNodeFeature.h"

#include "service/model/MYRDurationText.h"
#include "service/model/MYRValueReading.h"
#include "toolkit/WJJsonText.h"

QString MYRNodeFeature::humanReadableDuration() const
{
    return MYRDurationText::hoursMinutesSeconds(MYRValueReading::floatValue(duration()));
}

QString MYRNodeFeature::progressString(float fraction) const
{
    // Example: fraction 0.5 of duration "3725" is 1862.5 s, shown as "00:31:02".
    return MYRDurationText::hoursMinutesSeconds(fraction * MYRValueReading::floatValue(duration()));
}

QString MYRNodeFeature::countriesString() const
{
    const auto rule = georestrictions();
    // No rule at all means no restriction.
    if (!rule)
        return QStringLiteral("Available Worldwide");

    const QJsonObject countries = rule->countries();
    QString list;
    // Only the separator before the final country becomes " and ": three countries give "A, B and
    // C", one gives "A", none leaves the list empty.
    const qsizetype last = countries.size() - 1;
    qsizetype index = 0;
    for (auto it = countries.constBegin(); it != countries.constEnd(); ++it, ++index) {
        if (!list.isEmpty())
            list += index == last ? QStringLiteral(" and ") : QStringLiteral(", ");
        list += WJJsonText::text(it.value());
    }

    // Any other availability, Everywhere and the 0 of an unsent value included, reads as
    // worldwide.
    switch (rule->availability()) {
    case MYRFeatureGeorestrictions::OnlyInCountries:
        return QStringLiteral("Only available in ") + list;
    case MYRFeatureGeorestrictions::NotInCountries:
        return QStringLiteral("Not available in ") + list;
    default:
        return QStringLiteral("Available Worldwide");
    }
}
