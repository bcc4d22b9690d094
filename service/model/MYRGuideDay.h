#pragma once

#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideMainImage.h"
#include "service/model/MYRNode.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

// One day of a guide. The day is itself a title: its own feature is the
// day's main video, `videos` are its bonus videos.
class MYRGuideDay : public MYRNode
{
    WJ_OBJECT(MYRGuideDay, MYRNode)
public:
    // The `hdtv_250x350` URL of `guide_day_main_image`.
    QString mediumImageURL() const override;
    // The `hdtv_500x700` URL of `guide_day_main_image`.
    QString largeImageURL() const override;
    // The metadata line: "label: text" for each pair of `teacher_metadata`,
    // joined by ", ", in the order of the labels (the order the decoded
    // dictionary keeps); "" without pairs.
    QString metadataString() const;

    WJ_PROPERTY(QString, status, setStatus)
    WJ_PROPERTY(QString, path, setPath)
    WJ_PROPERTY(QString, guide_subtype, setGuide_subtype)
    WJ_PROPERTY(QString, promote, setPromote)
    // Label to text pairs shown as the day's metadata line.
    WJ_PROPERTY(QJsonObject, teacher_metadata, setTeacher_metadata)
    WJ_PROPERTY(std::shared_ptr<MYRGuide>, parent_guide, setParent_guide)
    WJ_PROPERTY(MYRNodeList, videos, setVideos)
    WJ_PROPERTY(std::shared_ptr<MYRNode>, recommended_video, setRecommended_video)
    // The day's number within its guide.
    WJ_PROPERTY(QString, order, setOrder)
    WJ_PROPERTY(std::shared_ptr<MYRGuideMainImage>, guide_day_main_image, setGuide_day_main_image)
};
