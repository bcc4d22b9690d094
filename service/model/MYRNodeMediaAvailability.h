#pragma once

#include "toolkit/WJObject.h"

#include <QJsonValue>

// The stream formats available for a title's preview and feature. Nothing in
// the client interprets them; the values are kept as the service sends them.
#define MYR_MEDIA_AVAILABILITY_PROPERTIES                                                                    \
    WJ_PROPERTY(QJsonValue, irdISM, setIrdISM)                                                               \
    WJ_PROPERTY(QJsonValue, irdWMV, setIrdWMV)                                                               \
    WJ_PROPERTY(QJsonValue, bcFLV, setBcFLV)                                                                 \
    WJ_PROPERTY(QJsonValue, bcHLS, setBcHLS)

class MYRNodePreviewMediaAvailability : public WJObject
{
    WJ_OBJECT(MYRNodePreviewMediaAvailability, WJObject)
public:
    MYR_MEDIA_AVAILABILITY_PROPERTIES
};

class MYRNodeFeatureMediaAvailability : public WJObject
{
    WJ_OBJECT(MYRNodeFeatureMediaAvailability, WJObject)
public:
    MYR_MEDIA_AVAILABILITY_PROPERTIES
};
