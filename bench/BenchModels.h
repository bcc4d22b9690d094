/*
 * Declares a tree of WJObject model classes for the benchmarks. BenchPage holds a list of
 * BenchNode items. Each node holds a cover image, an image list, teachers, a collection and parts.
 * Each part holds thumbnail images and one BenchMedia. Every nested object is held by
 * std::shared_ptr, singly or in a QList.
 */
#pragma once

#include "toolkit/WJObject.h"

// Model classes shaped like a title page reply: titles with artwork, teachers,
// a collection and parts with thumbnails and media.

class BenchImage : public WJObject
{
    WJ_OBJECT(BenchImage, WJObject)
public:
    WJ_PROPERTY(QString, url, setUrl)
    WJ_PROPERTY(int, width, setWidth)
    WJ_PROPERTY(int, height, setHeight)
    WJ_PROPERTY(QString, alt, setAlt)
};

// The smallest class: one string and one bool.
class BenchMedia : public WJObject
{
    WJ_OBJECT(BenchMedia, WJObject)
public:
    WJ_PROPERTY(QString, hls, setHls)
    WJ_PROPERTY(bool, drm, setDrm)
};

// A part nests objects both ways, a list of BenchImage and a single BenchMedia.
class BenchPart : public WJObject
{
    WJ_OBJECT(BenchPart, WJObject)
public:
    WJ_PROPERTY(QString, title, setTitle)
    WJ_PROPERTY(double, duration, setDuration)
    WJ_PROPERTY(int, position, setPosition)
    WJ_PROPERTY(QString, video_type, setVideo_type)
    WJ_PROPERTY(QList<std::shared_ptr<BenchImage>>, thumbnails, setThumbnails)
    WJ_PROPERTY(std::shared_ptr<BenchMedia>, media, setMedia)
};

class BenchTeacher : public WJObject
{
    WJ_OBJECT(BenchTeacher, WJObject)
public:
    WJ_PROPERTY(QString, name, setName)
    WJ_PROPERTY(std::shared_ptr<BenchImage>, portrait, setPortrait)
};

class BenchCollection : public WJObject
{
    WJ_OBJECT(BenchCollection, WJObject)
public:
    WJ_PROPERTY(QString, title, setTitle)
    WJ_PROPERTY(std::shared_ptr<BenchImage>, coverart_image, setCoverart_image)
};

// A node uses every property kind found in these classes: strings, int, double, bool, qint64,
// QJsonValue, QStringList, single objects and lists of objects. rating and watched are QJsonValue,
// so their values are not fixed to one C++ type.
class BenchNode : public WJObject
{
    WJ_OBJECT(BenchNode, WJObject)
public:
    WJ_PROPERTY(QString, type, setType)
    WJ_PROPERTY(QString, title, setTitle)
    WJ_PROPERTY(double, duration, setDuration)
    WJ_PROPERTY(QJsonValue, rating, setRating)
    WJ_PROPERTY(int, votes, setVotes)
    WJ_PROPERTY(bool, is_new, setIs_new)
    WJ_PROPERTY(qint64, published, setPublished)
    WJ_PROPERTY(QString, level, setLevel)
    WJ_PROPERTY(std::shared_ptr<BenchImage>, coverart_image, setCoverart_image)
    WJ_PROPERTY(QList<std::shared_ptr<BenchImage>>, images, setImages)
    WJ_PROPERTY(QStringList, tags, setTags)
    WJ_PROPERTY(QList<std::shared_ptr<BenchTeacher>>, teachers, setTeachers)
    WJ_PROPERTY(std::shared_ptr<BenchCollection>, collecion_reference, setCollecion_reference)
    WJ_PROPERTY(QList<std::shared_ptr<BenchPart>>, parts, setParts)
    WJ_PROPERTY(QJsonValue, watched, setWatched)
};

class BenchPage : public WJObject
{
    WJ_OBJECT(BenchPage, WJObject)
public:
    // The only top-level list; page, count and per_page are plain integers beside it.
    WJ_PROPERTY(QList<std::shared_ptr<BenchNode>>, items, setItems)
    WJ_PROPERTY(int, page, setPage)
    WJ_PROPERTY(int, count, setCount)
    WJ_PROPERTY(int, per_page, setPer_page)
};
