#pragma once

#include "service/model/MYRNodeFivestarRecords.h"
#include "toolkit/WJObject.h"

#include <QString>

#include <memory>

// The star rating of a title; also the answer of the vote call. An `average`
// or `count` that arrives in another JSON form than an object (a list, a
// number) is left out by the mapping and reads as no rating.
class MYRNodeFivestar : public WJObject
{
    WJ_OBJECT(MYRNodeFivestar, WJObject)
public:
    // The average in stars rounded to halves (a fraction below 0.25 rounds
    // down, from 0.75 up, else to the half); 0 without an average.
    float starsCount() const;
    // The average in stars (`value` of `average` / 20), unrounded; 0 without an average.
    float averageStarsValue() const;
    // `value` of `count` as sent; "0" without a count.
    QString usersCount() const;

    // Read when the record is the answer of the vote call.
    WJ_PROPERTY(bool, success, setSuccess)
    WJ_PROPERTY(std::shared_ptr<MYRNodeFivestarAverage>, average, setAverage)
    WJ_PROPERTY(std::shared_ptr<MYRNodeFivestarCount>, count, setCount)
    WJ_PROPERTY(std::shared_ptr<MYRNodeFivestarUser>, user, setUser)
};
