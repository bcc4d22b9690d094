#pragma once

#include <QDateTime>

#include <functional>

namespace orvio {

// The wall clock every timed rule of the client reads. Tests install their own
// source so lifetimes and renewals are checked without sleeping.
class Clock
{
public:
    using Source = std::function<QDateTime()>;

    // Current time (UTC) from the installed source, the system clock by default.
    static QDateTime now();
    // Seconds since 1970-01-01 UTC, with the fraction.
    static double secondsSinceEpoch();
    // Installs a source; an empty one restores the system clock. Thread-safe.
    static void setSource(Source source);
};

// The random source of the client (renewal margins and the like).
class Random
{
public:
    using Source = std::function<quint32(quint32 upperBound)>;

    // A uniformly distributed value in [0, upperBound); 0 when upperBound is 0.
    static quint32 uniform(quint32 upperBound);
    // Installs a source; an empty one restores QRandomGenerator. Thread-safe.
    static void setSource(Source source);
};

} // namespace orvio
