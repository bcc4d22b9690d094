#pragma once

#include "service/model/MYRFeatureGeorestrictions.h"
#include "service/model/MYRNodeMediaAvailability.h"
#include "toolkit/WJObject.h"

#include <QJsonArray>
#include <QString>

#include <memory>

// The main feature of a title: what a subscriber plays.
class MYRNodeFeature : public WJObject
{
    WJ_OBJECT(MYRNodeFeature, WJObject)
public:
    // `duration` as hours:minutes:seconds ("00:00:00" when missing or not a number).
    QString humanReadableDuration() const;
    // The time at `fraction` of `duration`, as hours:minutes:seconds.
    QString progressString(float fraction) const;
    // The region text: "Only available in A, B and C", "Not available in A and
    // B" or "Available Worldwide". Countries are listed in the order of their
    // codes (the order the decoded dictionary keeps).
    QString countriesString() const;

    // The feature's own node id: the media id of the full title.
    WJ_PROPERTY(QString, nid, setNid)
    WJ_PROPERTY(QString, contentId, setContentId)
    // Length in seconds, as a decimal text.
    WJ_PROPERTY(QString, duration, setDuration)
    // HD flag as sent.
    WJ_PROPERTY(QString, isHD, setIsHD)
    WJ_PROPERTY(std::shared_ptr<MYRNodeFeatureMediaAvailability>, mediaAvailability, setMediaAvailability)
    // Ids of the subscription offerings that include the feature.
    WJ_PROPERTY(QJsonArray, offerings, setOfferings)
    WJ_PROPERTY(std::shared_ptr<MYRFeatureGeorestrictions>, georestrictions, setGeorestrictions)
    // Whether the feature may be played without a subscription.
    WJ_PROPERTY(bool, isFree, setIsFree)
};
