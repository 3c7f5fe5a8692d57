#pragma once
// `make bench-smoke` sets GLH_BENCH_SMOKE: there each benchmark need only run through (it builds,
// starts, does not crash, its own checks hold), so the fixed counts of frames, starts or test spins
// that make its figures meaningful in `make bench` shrink to a few.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace bench_support {

inline bool smokeRun() {
    return std::getenv("GLH_BENCH_SMOKE") != nullptr;
}

// The full count, or at most `smoke` of it in a smoke run.
inline benchmark::IterationCount iterations(benchmark::IterationCount full,
                                            benchmark::IterationCount smoke = 3) {
    return smokeRun() ? std::min(full, smoke) : full;
}

}  // namespace bench_support
