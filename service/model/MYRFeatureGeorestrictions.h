#pragma once

#include "toolkit/WJObject.h"

#include <QJsonObject>

// The region rule of a feature.
class MYRFeatureGeorestrictions : public WJObject
{
    WJ_OBJECT(MYRFeatureGeorestrictions, WJObject)
public:
    // The values of `availability`.
    enum Availability { OnlyInCountries = 1, NotInCountries = 2, Everywhere = 3 };

    // 1 only in the listed countries, 2 not in them, 3 everywhere; 0 when not sent.
    WJ_PROPERTY(int, availability, setAvailability)
    // Country code to country name.
    WJ_PROPERTY(QJsonObject, countries, setCountries)
};
