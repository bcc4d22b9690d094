/*
 * Turns the service's percent average into stars and reads the vote count; each falls back to zero
 * when its record is absent.
 */
#include "MYRNodeFivestar.h"

#include "service/model/MYRValueReading.h"

#include <cmath>

float MYRNodeFivestar::averageStarsValue() const
{
    if (!average())
        return 0.0f;
    return MYRValueReading::floatValue(average()->value()) / 20.0f;
}

float MYRNodeFivestar::starsCount() const
{
    if (!average())
        return 0.0f;
    const float v = averageStarsValue();
    const float w = std::floor(v);
    const float f = v - w;
    // For example, 3.6 stars gives w 3 and f 0.6, so 3.5; 3.8 gives 4.
    if (f < 0.25f)
        return w;
    if (f < 0.75f)
        return w + 0.5f;
    return w + 1.0f;
}

QString MYRNodeFivestar::usersCount() const
{
    if (!count())
        return QStringLiteral("0");
    return count()->value();
}
