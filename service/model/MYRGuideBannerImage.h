#pragma once

#include "toolkit/WJObject.h"

#include <QString>

// Wide banner URLs of a guide, one per device class.
class MYRGuideBannerImage : public WJObject
{
    WJ_OBJECT(MYRGuideBannerImage, WJObject)
public:
    // The banner for the running device (orvio::DeviceProfile::current()): on
    // a tablet `ios_3072x567` when the screen is wider than 1024 points, else
    // `ios_2048x348`; on a phone `ios_1334x286`. A null QString when the
    // chosen size was not sent; no other size stands in for it.
    QString bannerImageURL() const;

    WJ_PROPERTY(QString, ios_1334x286, setIos_1334x286)
    WJ_PROPERTY(QString, ios_2048x348, setIos_2048x348)
    WJ_PROPERTY(QString, ios_3072x567, setIos_3072x567)
};
