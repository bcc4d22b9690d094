/*
 * The record of one page of taxonomy terms: 64-bit totals and the terms as shared MYRTerm records.
 */
#pragma once

#include "service/model/MYRTerm.h"
#include "toolkit/WJObject.h"

#include <QList>

#include <memory>

// One page of taxonomy terms.
class MYRVocabularyAPIResponse : public WJObject
{
    WJ_OBJECT(MYRVocabularyAPIResponse, WJObject)
public:
    WJ_PROPERTY(qint64, totalCount, setTotalCount)
    WJ_PROPERTY(qint64, currentPage, setCurrentPage)
    WJ_PROPERTY(MYRTermList, terms, setTerms)
};
