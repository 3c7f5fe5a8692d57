#pragma once

#include <cstdint>

namespace bench_support {

// Heap allocations made through operator new in this process so far. Linking this file replaces
// the global operator new with a counting one, so a benchmark can report allocations per frame,
// per pass or per spin.
std::uint64_t allocationCount();
// Those made by the calling thread alone: a frame's own, without the workers' and a server's.
std::uint64_t threadAllocationCount();

}  // namespace bench_support
