#pragma once

// The one seam for the length of every view animation of the kit (fades,
// animated moves, the spinner's turn). Durations are written in seconds as the
// screens want them and scaled here; tests set the scale to 0 so animations
// end inside the call that starts them.
class WJAnimationTiming
{
public:
    // `seconds` times the scale, in whole milliseconds (rounded, never below 0).
    static int milliseconds(double seconds);

    // 1 by default; 0 makes every animation end at once. Negative values count as 0.
    static void setDurationScale(double scale);
    static double durationScale();
};
