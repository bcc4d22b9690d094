#pragma once

#include "toolkit/WJObject.h"

#include <QString>

// Portrait picture URLs of a guide or guide day, by size in pixels.
class MYRGuideMainImage : public WJObject
{
    WJ_OBJECT(MYRGuideMainImage, WJObject)
public:
    WJ_PROPERTY(QString, roku_158x204, setRoku_158x204)
    WJ_PROPERTY(QString, roku_214x306, setRoku_214x306)
    WJ_PROPERTY(QString, hdtv_190x266, setHdtv_190x266)
    WJ_PROPERTY(QString, hdtv_250x350, setHdtv_250x350)
    WJ_PROPERTY(QString, hdtv_385x539, setHdtv_385x539)
    WJ_PROPERTY(QString, hdtv_500x700, setHdtv_500x700)
};
