#pragma once

#include <cstdint>

namespace bench_support {

// Heap allocations made through operator new in this process so far. Linking this file replaces
// the global operator new with a counting one, so a benchmark can report allocations per frame,
// per pass or per spin.
std::uint64_t allocationCount();

}  // namespace bench_support
