#pragma once

#include <QString>

// The hours:minutes:seconds text of the title's durations.
namespace MYRDurationText {

// "%02.0f:%02.0f:%02.0f" of whole hours, minutes and seconds, counted in
// single precision; every part has at least two digits, hours are not
// limited to two (360000 s gives "100:00:00"). Fractions of a second are
// dropped, not rounded (59.9 s gives "00:00:59"). A value that is not finite
// counts as 0.
QString hoursMinutesSeconds(float seconds);

} // namespace MYRDurationText
