/*
 * Answers the two viewing-rights questions for the signed-in account from its stored subscriptions
 * and country. Subscription ids and offering ids are both read through MYRValueReading::intValue,
 * so a number and its decimal text match. The region rules compare the account's country, ignoring
 * letter case, against the keys of the rule's countries object; its values are not read.
 */
#include "service/MYRUser.h"

#include "service/model/MYRFeatureGeorestrictions.h"
#include "service/model/MYRValueReading.h"

#include <algorithm>

namespace {

bool sameCountry(const QString &code, const QString &country)
{
    return QString::compare(code, country, Qt::CaseInsensitive) == 0;
}

} // namespace

bool MYRUser::isAuthorizedToPlayVideo(const QJsonArray &offerings) const
{
    // Example: subscriptions ["7", 12] and offerings [12] match on 12 and authorize; offerings []
    // refuse even a subscribed account.
    if (offerings.isEmpty() || !subscriptions() || subscriptions()->isEmpty())
        return false;
    for (const QJsonValue &subscription : *subscriptions()) {
        const int held = MYRValueReading::intValue(subscription);
        for (const QJsonValue &offering : offerings) {
            if (MYRValueReading::intValue(offering) == held)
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
        // A null country or an empty rule list allows viewing under both kinds of rule. An empty
        // but non-null country goes on to the comparison and matches no code.
        if (country().isNull() || countries.isEmpty())
            return true;
        const QStringList codes = countries.keys();
        const bool listed = std::any_of(codes.begin(), codes.end(),
                                        [this](const QString &code) { return sameCountry(code, country()); });
        // Example: with countries {"US": ...} and country "us", OnlyInCountries gives true and
        // NotInCountries gives false.
        return georestrictions->availability() == MYRFeatureGeorestrictions::OnlyInCountries ? listed
                                                                                             : !listed;
    }
    default: // everywhere, not sent, or a value the rule does not know
        return true;
    }
}
