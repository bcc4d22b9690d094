#pragma once

#include "toolkit/WJObject.h"

#include <QString>

// The featured topic of a category: one entry of the topics reply.
class MYRTopic : public WJObject
{
    WJ_OBJECT(MYRTopic, WJObject)
public:
    // The topic's node id: the node id of the topic's title list.
    WJ_PROPERTY(QString, nid, setNid)
    // "1" for the promoted topic of the category.
    WJ_PROPERTY(QString, promote, setPromote)
    // The node type, as sent.
    WJ_PROPERTY(QString, type, setType)
};
