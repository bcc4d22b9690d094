#pragma once

#include "toolkit/WJObject.h"

#include <QString>

// The voting results of a title's rating, as the service sends them.
#define MYR_VOTING_RESULT_PROPERTIES                                                                         \
    WJ_PROPERTY(QString, vote_cache_id, setVote_cache_id)                                                    \
    WJ_PROPERTY(QString, content_type, setContent_type)                                                      \
    WJ_PROPERTY(QString, content_id, setContent_id)                                                          \
    WJ_PROPERTY(QString, value, setValue)                                                                    \
    WJ_PROPERTY(QString, value_type, setValue_type)                                                          \
    WJ_PROPERTY(QString, tag, setTag)                                                                        \
    WJ_PROPERTY(QString, function, setFunction)                                                              \
    WJ_PROPERTY(QString, timestamp, setTimestamp)

// The average vote; `value` is the average in percent (0 to 100, one star is 20).
class MYRNodeFivestarAverage : public WJObject
{
    WJ_OBJECT(MYRNodeFivestarAverage, WJObject)
public:
    MYR_VOTING_RESULT_PROPERTIES
};

// The number of votes; `value` is that number.
class MYRNodeFivestarCount : public WJObject
{
    WJ_OBJECT(MYRNodeFivestarCount, WJObject)
public:
    MYR_VOTING_RESULT_PROPERTIES
};

// The viewer's own vote as sent.
class MYRNodeFivestarUser : public WJObject
{
    WJ_OBJECT(MYRNodeFivestarUser, WJObject)
public:
    WJ_PROPERTY(QString, value, setValue)
};
