#pragma once

#include "toolkit/WJObject.h"

#include <QString>

// The viewer's record of one day of a joined guide, all texts as sent.
class MYRUserGuideDay : public WJObject
{
    WJ_OBJECT(MYRUserGuideDay, WJObject)
public:
    // The day's node id.
    WJ_PROPERTY(QString, nid, setNid)
    WJ_PROPERTY(QString, title, setTitle)
    WJ_PROPERTY(QString, published, setPublished)
    // The day's number, read as an integer; 0 means the guide is joined but not started.
    WJ_PROPERTY(QString, order, setOrder)
    // Read as a flag: the day is marked complete.
    WJ_PROPERTY(QString, completed, setCompleted)
};
