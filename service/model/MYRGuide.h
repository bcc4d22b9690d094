#pragma once

#include "service/model/MYRGuideBannerImage.h"
#include "service/model/MYRGuideMainImage.h"
#include "service/model/MYRNode.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// A guide: a multi-day programme of videos that a viewer joins. The service
// describes it as a title, so it has every part of MYRNode besides its own.
class MYRGuide : public MYRNode
{
    WJ_OBJECT(MYRGuide, MYRNode)
public:
    // The `hdtv_250x350` URL of `guide_main_image` (not the cover art).
    QString mediumImageURL() const override;
    // The `hdtv_500x700` URL of `guide_main_image`.
    QString largeImageURL() const override;
    // `bannerImageURL` of `guide_app_splash_image`; a null QString without banners.
    QString bannerImageURL() const;

    WJ_PROPERTY(QString, status, setStatus)
    // "1" marks the promoted guide that the guides grid features.
    WJ_PROPERTY(QString, promote, setPromote)
    WJ_PROPERTY(QString, path, setPath)
    WJ_PROPERTY(QString, guide_subtype, setGuide_subtype)
    // Number of days of the programme.
    WJ_PROPERTY(int, total_days, setTotal_days)
    WJ_PROPERTY(QJsonObject, dates, setDates)
    WJ_PROPERTY(QJsonObject, responsys, setResponsys)
    WJ_PROPERTY(std::shared_ptr<MYRGuideMainImage>, guide_main_image, setGuide_main_image)
    WJ_PROPERTY(std::shared_ptr<MYRGuideBannerImage>, guide_app_splash_image, setGuide_app_splash_image)
};
