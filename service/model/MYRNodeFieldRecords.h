#pragma once

#include "toolkit/WJObject.h"

#include <QJsonValue>
#include <QString>

// The records of a title's descriptive fields: each field arrives as a list
// of small objects, and each list element is decoded into one of these.

// A description record. `value` keeps its JSON type: the description text of
// MYRNodeFields takes it only when it is a text.
class MYRNodeFieldsBody : public WJObject
{
    WJ_OBJECT(MYRNodeFieldsBody, WJObject)
public:
    WJ_PROPERTY(QJsonValue, value, setValue)
    WJ_PROPERTY(QString, format, setFormat)
};

// A short description record, the fallback of the description text.
class MYRNodeFieldsTeaser : public WJObject
{
    WJ_OBJECT(MYRNodeFieldsTeaser, WJObject)
public:
    WJ_PROPERTY(QJsonValue, value, setValue)
    WJ_PROPERTY(QString, format, setFormat)
};

// The series a title belongs to. `nid` keeps its JSON type: a title of
// product type "single" is labelled an episode only when its series id
// arrives as text.
class MYRNodeFieldsSeriesNid : public WJObject
{
    WJ_OBJECT(MYRNodeFieldsSeriesNid, WJObject)
public:
    WJ_PROPERTY(QJsonValue, nid, setNid)
};

// A record that holds one text, `value`: the season, episode, instructor,
// director, producer, writer, cast and copyright fields.
#define MYR_NODE_FIELD_VALUE_RECORD(Class)                                                                   \
    class Class : public WJObject                                                                            \
    {                                                                                                        \
        WJ_OBJECT(Class, WJObject)                                                                           \
    public:                                                                                                  \
        WJ_PROPERTY(QString, value, setValue)                                                                \
    };

MYR_NODE_FIELD_VALUE_RECORD(MYRNodeFieldsSeason)
MYR_NODE_FIELD_VALUE_RECORD(MYRNodeFieldsEspisode)
MYR_NODE_FIELD_VALUE_RECORD(MYRNodeFieldsInstructor)
MYR_NODE_FIELD_VALUE_RECORD(MYRNodeFieldsDirector)
MYR_NODE_FIELD_VALUE_RECORD(MYRNodeFieldsProducer)
MYR_NODE_FIELD_VALUE_RECORD(MYRNodeFieldsWriter)
MYR_NODE_FIELD_VALUE_RECORD(MYRNodeFieldsCast)
MYR_NODE_FIELD_VALUE_RECORD(MYRNodeFieldsCopyright)
