#pragma once

#include "service/model/MYRVideoRecords.h"
#include "toolkit/WJObject.h"

#include <QString>

#include <memory>

// A lighter description of a catalogue title, with no derived values; its
// `type` is stored as it stands.
class MYRVideo : public WJObject
{
    WJ_OBJECT(MYRVideo, WJObject)
public:
    WJ_PROPERTY(QString, nid, setNid)
    WJ_PROPERTY(QString, type, setType)
    WJ_PROPERTY(QString, title, setTitle)
    WJ_PROPERTY(std::shared_ptr<MYRVideoImages>, coverart_image, setCoverart_image)
    WJ_PROPERTY(std::shared_ptr<MYRVideoPreview>, preview, setPreview)
    WJ_PROPERTY(std::shared_ptr<MYRVideoFeature>, feature, setFeature)
    WJ_PROPERTY(std::shared_ptr<MYRVideoFields>, fields, setFields)
    WJ_PROPERTY(std::shared_ptr<MYRVideoSeries>, series, setSeries)
};
