#include "service/MYRUser.h"

#include "service/model/MYRFeatureGeorestrictions.h"
#include "service/model/MYRValueReading.h"
#include "toolkit/WJJsonText.h"

#include <algorithm>

namespace {

// The integer value of an id: a number's value, or the leading number of a
// text ("12.0" reads 12, "abc" reads 0).
int integerValue(const QJsonValue &value)
{
    return MYRValueReading::intValue(WJJsonText::text(value));
}

bool sameCountry(const QString &code, const QString &country)
{
    return QString::compare(code, country, Qt::CaseInsensitive) == 0;
}

} // namespace

bool MYRUser::isAuthorizedToPlayVideo(const QJsonArray &offerings) const
{
    if (offerings.isEmpty() || !subscriptions() || subscriptions()->isEmpty())
        return false;
    for (const QJsonValue &subscription : *subscriptions()) {
        const int held = integerValue(subscription);
        for (const QJsonValue &offering : offerings) {
            if (integerValue(offering) == held)
                return true;
        }
    }
    return false;
}

bool MYRUser::isInViewRegionForVideo(const std::shared_ptr<MYRFeatureGeorestrictions> &georestrictions) const
{
    if (!georestrictions)
        return true;
    const QJsonObject countries = georestrictions->countries();
    switch (georestrictions->availability()) {
    case MYRFeatureGeorestrictions::NotInCountries:
    case MYRFeatureGeorestrictions::OnlyInCountries: {
        if (country().isNull() || countries.isEmpty())
            return true;
        const QStringList codes = countries.keys();
        const bool listed = std::any_of(codes.begin(), codes.end(),
                                        [this](const QString &code) { return sameCountry(code, country()); });
        return georestrictions->availability() == MYRFeatureGeorestrictions::OnlyInCountries ? listed
                                                                                             : !listed;
    }
    default: // everywhere, not sent, or a value the rule does not know
        return true;
    }
}
