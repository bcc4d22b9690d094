#pragma once

#include "toolkit/WJObject.h"

#include <QString>

#include <memory>

// The parts of the lighter title description MYRVideo.

class MYRVideoImages : public WJObject
{
    WJ_OBJECT(MYRVideoImages, WJObject)
public:
    WJ_PROPERTY(QString, roku_158x204, setRoku_158x204)
    WJ_PROPERTY(QString, roku_214x306, setRoku_214x306)
};

// The media of a preview or feature: node id, content id, length in seconds.
#define MYR_VIDEO_MEDIA_PROPERTIES                                                                           \
    WJ_PROPERTY(QString, nid, setNid)                                                                        \
    WJ_PROPERTY(QString, contentId, setContentId)                                                            \
    WJ_PROPERTY(double, duration, setDuration)

class MYRVideoPreview : public WJObject
{
    WJ_OBJECT(MYRVideoPreview, WJObject)
public:
    MYR_VIDEO_MEDIA_PROPERTIES
};

class MYRVideoFeature : public WJObject
{
    WJ_OBJECT(MYRVideoFeature, WJObject)
public:
    MYR_VIDEO_MEDIA_PROPERTIES
};

class MYRVideoFieldsTeaser : public WJObject
{
    WJ_OBJECT(MYRVideoFieldsTeaser, WJObject)
public:
    WJ_PROPERTY(QString, value, setValue)
    WJ_PROPERTY(double, format, setFormat)
};

// Unlike MYRNodeFields, the teaser is a single record here, not a list.
class MYRVideoFields : public WJObject
{
    WJ_OBJECT(MYRVideoFields, WJObject)
public:
    WJ_PROPERTY(std::shared_ptr<MYRVideoFieldsTeaser>, teaser, setTeaser)
};

class MYRVideoSeries : public WJObject
{
    WJ_OBJECT(MYRVideoSeries, WJObject)
public:
    WJ_PROPERTY(QString, nid, setNid)
    WJ_PROPERTY(QString, title, setTitle)
};
