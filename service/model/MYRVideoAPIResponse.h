/*
 * The record of one page of a title list: 64-bit totals and the titles as shared MYRVideo records.
 */
#pragma once

#include "service/model/MYRVideo.h"
#include "toolkit/WJObject.h"

#include <QList>

#include <memory>

using MYRVideoList = QList<std::shared_ptr<MYRVideo>>;

// One page of titles.
class MYRVideoAPIResponse : public WJObject
{
    WJ_OBJECT(MYRVideoAPIResponse, WJObject)
public:
    WJ_PROPERTY(qint64, totalCount, setTotalCount)
    WJ_PROPERTY(qint64, currentPage, setCurrentPage)
    WJ_PROPERTY(MYRVideoList, titles, setTitles)
};
