#pragma once

// Figures the benchmarks print from their rounds.

#include <QList>

#include <algorithm>

namespace BenchFigures {

// The middle value of `values` (the upper one of an even count); leaves out
// the rounds a stall of the shared machine hit.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace BenchFigures
