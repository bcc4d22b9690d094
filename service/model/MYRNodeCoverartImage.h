#pragma once

#include "toolkit/WJObject.h"

#include <QString>

// Cover picture URLs of a title, one per size (width x height in pixels).
class MYRNodeCoverartImage : public WJObject
{
    WJ_OBJECT(MYRNodeCoverartImage, WJObject)
public:
    WJ_PROPERTY(QString, roku_158x204, setRoku_158x204)
    WJ_PROPERTY(QString, roku_214x306, setRoku_214x306)
    WJ_PROPERTY(QString, hdtv_190x266, setHdtv_190x266)
    WJ_PROPERTY(QString, hdtv_385x539, setHdtv_385x539)
};
