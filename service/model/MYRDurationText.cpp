#include "MYRDurationText.h"

#include <cmath>

namespace MYRDurationText {

QString hoursMinutesSeconds(float seconds)
{
    // Adding 0 turns a negative zero into zero, which would otherwise print as "-0".
    const float d = std::isfinite(seconds) ? seconds + 0.0f : 0.0f;
    const float h = std::floor(d / 3600.0f);
    const float r = d - h * 3600.0f;
    const float m = std::floor(r / 60.0f);
    const float s = std::floor(r - m * 60.0f);
    return QString::asprintf("%02.0f:%02.0f:%02.0f", static_cast<double>(h), static_cast<double>(m),
                             static_cast<double>(s));
}

} // namespace MYRDurationText
