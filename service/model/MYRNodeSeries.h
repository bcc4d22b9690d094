#pragma once

#include "toolkit/WJObject.h"

#include <QString>

// The series a title belongs to.
class MYRNodeSeries : public WJObject
{
    WJ_OBJECT(MYRNodeSeries, WJObject)
public:
    WJ_PROPERTY(QString, nid, setNid)
    WJ_PROPERTY(QString, title, setTitle)
};
