#pragma once

#include "service/model/MYRNodeCoverartImage.h"
#include "service/model/MYRNodeFeature.h"
#include "service/model/MYRNodeFields.h"
#include "service/model/MYRNodeFivestar.h"
#include "service/model/MYRNodePreview.h"
#include "service/model/MYRNodeSeries.h"
#include "toolkit/WJObject.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

// One title of the catalogue: a video, an episode, a series or a collection.
// Decoded from the service's JSON by the generic mapping; the nested parts
// become the record classes their properties name. The derived getters give
// their empty result (a null QString, "VIDEO", 0) when a part is missing.
class MYRNode : public WJObject
{
    WJ_OBJECT(MYRNode, WJObject)
public:
    // The values of `nodeType`.
    enum NodeType { OtherType = 0, VideoType = 1, SeriesType = 2, CollectionType = 3 };

    // Derived from `type` (exact, case-sensitive): "product_video" 1,
    // "product_series" 2, "product_collection" 3, anything else 0. Computed
    // from `type` on each call, so it always agrees with it, whether `type`
    // was decoded or set.
    int nodeType() const;

    // The `roku_214x306` cover URL; a null QString without cover art.
    virtual QString mediumImageURL() const;
    // The `hdtv_385x539` cover URL; a null QString without cover art.
    virtual QString largeImageURL() const;
    // "EPISODE" or "VIDEO", the label kind shown for the title.
    QString typeString() const;
    // `bodyValue` of `fields`; a null QString without fields.
    QString deepLinkDescriptionString() const;

    WJ_PROPERTY(QString, nid, setNid)
    // "product_video", "product_series", "product_collection", or "LOADING".
    WJ_PROPERTY(QString, type, setType)
    WJ_PROPERTY(QString, title, setTitle)
    // "single", "episode", "episodic", "segment", "segmented" and others.
    WJ_PROPERTY(QString, product_type, setProduct_type)
    WJ_PROPERTY(std::shared_ptr<MYRNodeSeries>, series, setSeries)
    WJ_PROPERTY(std::shared_ptr<MYRNodeCoverartImage>, coverart_image, setCoverart_image)
    WJ_PROPERTY(std::shared_ptr<MYRNodeFields>, fields, setFields)
    WJ_PROPERTY(std::shared_ptr<MYRNodeFivestar>, fivestar, setFivestar)
    WJ_PROPERTY(std::shared_ptr<MYRNodePreview>, preview, setPreview)
    WJ_PROPERTY(std::shared_ptr<MYRNodeFeature>, feature, setFeature)
    WJ_PROPERTY(QJsonObject, admin_category, setAdmin_category)
    WJ_PROPERTY(QJsonObject, mediaAvailability, setMediaAvailability)
    // The home carousel reads its "authenticated" entry.
    WJ_PROPERTY(QJsonObject, carousel_image, setCarousel_image)
    WJ_PROPERTY(QJsonObject, hero_image, setHero_image)

    // Local state, never sent by the service.
    // The tint a screen gives this title; invalid until a screen sets it.
    WJ_PROPERTY(QColor, categoryColor, setCategoryColor)
    // Watched fraction of the title, 0 to 1.
    WJ_PROPERTY(float, progress, setProgress)
    // Title cells draw the watched-progress bar.
    WJ_PROPERTY(bool, showProgress, setShowProgress)
    // The watched progress has been fetched, so a cell shows `progress` at once.
    WJ_PROPERTY(bool, progressShowed, setProgressShowed)
};

using MYRNodeList = QList<std::shared_ptr<MYRNode>>;
