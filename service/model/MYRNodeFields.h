#pragma once

#include "service/model/MYRNodeFieldRecords.h"
#include "toolkit/WJObject.h"

#include <QList>
#include <QString>

#include <memory>

using MYRNodeFieldsBodyList = QList<std::shared_ptr<MYRNodeFieldsBody>>;
using MYRNodeFieldsTeaserList = QList<std::shared_ptr<MYRNodeFieldsTeaser>>;
using MYRNodeFieldsSeriesNidList = QList<std::shared_ptr<MYRNodeFieldsSeriesNid>>;
using MYRNodeFieldsSeasonList = QList<std::shared_ptr<MYRNodeFieldsSeason>>;
using MYRNodeFieldsEspisodeList = QList<std::shared_ptr<MYRNodeFieldsEspisode>>;
using MYRNodeFieldsInstructorList = QList<std::shared_ptr<MYRNodeFieldsInstructor>>;
using MYRNodeFieldsDirectorList = QList<std::shared_ptr<MYRNodeFieldsDirector>>;
using MYRNodeFieldsProducerList = QList<std::shared_ptr<MYRNodeFieldsProducer>>;
using MYRNodeFieldsWriterList = QList<std::shared_ptr<MYRNodeFieldsWriter>>;
using MYRNodeFieldsCastList = QList<std::shared_ptr<MYRNodeFieldsCast>>;
using MYRNodeFieldsCopyrightList = QList<std::shared_ptr<MYRNodeFieldsCopyright>>;

// The descriptive fields of a title. Each field arrives as a list of records
// (the record class is the element type of its property); the getters below
// read the first record and give their empty result when the list is absent
// or empty. A list that arrives in another form (a single object, a list of
// plain values) is left out by the mapping, so it reads as absent.
class MYRNodeFields : public WJObject
{
    WJ_OBJECT(MYRNodeFields, WJObject)
public:
    // Takes the studio name out of the JSON list "studio", a key the generic
    // mapping passes over (readsKeyItself) and hands to setValueForOwnKey.
    bool readsKeyItself(QStringView key) const override;
    void setValueForOwnKey(const QJsonValue &value, const QString &key) override;

    // The description text: the first body record's text when it is a
    // non-empty text, else the first teaser record's under the same test, else
    // "". Every CR LF CR LF is removed (two passes); nothing is trimmed.
    QString bodyValue() const;
    // The integer value of the first body record's `format`; 0 without one.
    int bodyFomat() const;
    // The `value` of the first record of the list; a null QString when the
    // list is absent or empty.
    QString seasonValue() const;
    QString episodeValue() const;
    QString castValue() const;
    QString producerValue() const;
    QString directorValue() const;
    QString instructorValue() const;

    WJ_PROPERTY(MYRNodeFieldsBodyList, body, setBody)
    WJ_PROPERTY(MYRNodeFieldsTeaserList, teaser, setTeaser)
    WJ_PROPERTY(MYRNodeFieldsSeriesNidList, series_nid, setSeries_nid)
    WJ_PROPERTY(MYRNodeFieldsSeasonList, season, setSeason)
    WJ_PROPERTY(MYRNodeFieldsEspisodeList, episode, setEpisode)
    WJ_PROPERTY(MYRNodeFieldsInstructorList, instructor, setInstructor)
    WJ_PROPERTY(MYRNodeFieldsDirectorList, director, setDirector)
    WJ_PROPERTY(MYRNodeFieldsProducerList, producer, setProducer)
    WJ_PROPERTY(MYRNodeFieldsWriterList, writer, setWriter)
    WJ_PROPERTY(MYRNodeFieldsCastList, cast, setCast)
    WJ_PROPERTY(MYRNodeFieldsCopyrightList, copyright, setCopyright)
    // Stored as sent.
    WJ_PROPERTY(QString, collecion_reference, setCollecion_reference)
    // Set while decoding from the first record of the JSON list "studio".
    WJ_PROPERTY(QString, studio, setStudio)
};
