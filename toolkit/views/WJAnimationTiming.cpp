/*
 * Keeps the scale in one atomic, so reads and writes from different threads do not race.
 */
#include "toolkit/views/WJAnimationTiming.h"

#include <QtGlobal>

#include <atomic>

namespace {
std::atomic<double> g_scale{1.0};
}

int WJAnimationTiming::milliseconds(double seconds)
{
    const double ms = seconds * 1000.0 * g_scale.load();
    // Example: 0.25 s at scale 1 gives 250. 0.0004 s rounds to 0, and zero, negative or NaN
    // products also give 0.
    return ms > 0.0 ? qRound(ms) : 0;
}

void WJAnimationTiming::setDurationScale(double scale)
{
    g_scale.store(scale > 0.0 ? scale : 0.0);
}

double WJAnimationTiming::durationScale()
{
    return g_scale.load();
}
