#pragma once

#include "toolkit/WJObject.h"

#include <QString>

// A media record with its parts as texts. A nested object sent under one of
// the text keys is dropped by the mapping (with its warning).
class MYRMedia : public WJObject
{
    WJ_OBJECT(MYRMedia, WJObject)
public:
    WJ_PROPERTY(QString, nid, setNid)
    WJ_PROPERTY(QString, duration, setDuration)
    WJ_PROPERTY(bool, isHD, setIsHD)
    WJ_PROPERTY(QString, mediaAvailability, setMediaAvailability)
    WJ_PROPERTY(QString, offerings, setOfferings)
    WJ_PROPERTY(QString, georestrictions, setGeorestrictions)
};
