#pragma once

#include "service/model/MYRNodeMediaAvailability.h"
#include "toolkit/WJObject.h"

#include <QString>

#include <memory>

// The free preview clip of a title.
class MYRNodePreview : public WJObject
{
    WJ_OBJECT(MYRNodePreview, WJObject)
public:
    // `duration` as hours:minutes:seconds ("00:00:00" when missing or not a number).
    QString humanReadableDuration() const;

    // The preview's own node id: the media id playback asks a stream address for.
    WJ_PROPERTY(QString, nid, setNid)
    WJ_PROPERTY(QString, contentId, setContentId)
    // Length in seconds, as a decimal text.
    WJ_PROPERTY(QString, duration, setDuration)
    // HD flag as sent.
    WJ_PROPERTY(QString, isHD, setIsHD)
    WJ_PROPERTY(std::shared_ptr<MYRNodePreviewMediaAvailability>, mediaAvailability, setMediaAvailability)
};
