#pragma once

#include <string>

namespace bench_support {

// One goal of a benchmark program and how this run did against it: printed at once, and appended
// as a row to the file $GLH_BENCH_GOALS names (when set), from which `make bench` prints one table
// of every program's goals after the last program ends. `figure` and `goal` are short texts with
// their units ("6.1 ms", "<= 8 ms"); `miss` says by how much a missed goal misses ("+2.3 ms").
void reportGoal(const std::string& program, const std::string& subject, const std::string& goal,
                const std::string& figure, bool met, const std::string& miss = {});

// The figures' texts: a number with its unit at the precision given.
std::string figureText(double value, const char* unit, int decimals = 2);

// The process's CPU time in milliseconds, every thread counted (a software GL's drawing threads too).
double processCpuMs();

}  // namespace bench_support
