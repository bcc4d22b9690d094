#pragma once

#include "service/model/MYRGuideMainImage.h"
#include "service/model/MYRUserGuideDay.h"
#include "toolkit/WJObject.h"

#include <QString>

#include <memory>

// A guide the viewer has joined, from the user's guides call. It has no
// banner: a `guide_app_splash_image` entry in the reply is dropped.
class MYRUserGuide : public WJObject
{
    WJ_OBJECT(MYRUserGuide, WJObject)
public:
    // The `hdtv_250x350` URL of `guide_main_image`; a null QString without it.
    QString mediumImageURL() const;
    // The `hdtv_500x700` URL of `guide_main_image`.
    QString largeImageURL() const;

    // The guide's node id.
    WJ_PROPERTY(QString, nid, setNid)
    WJ_PROPERTY(QString, title, setTitle)
    WJ_PROPERTY(std::shared_ptr<MYRGuideMainImage>, guide_main_image, setGuide_main_image)
    // The viewer's current day of the guide.
    WJ_PROPERTY(std::shared_ptr<MYRUserGuideDay>, current_day, setCurrent_day)
    WJ_PROPERTY(int, total_days, setTotal_days)
};
