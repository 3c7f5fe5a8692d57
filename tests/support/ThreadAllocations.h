#pragma once

#include <cstdint>

namespace testing_support {

// Heap allocations made by the calling thread, counted through the sanitizers' allocation hook, so
// a test can show that a path allocates nothing without replacing operator new for its whole
// executable. Builds without a sanitizer have no hook: there `counting()` is false and the count
// stays 0, and a test skips.
class ThreadAllocations {
public:
    static bool counting();
    // The calling thread's allocations since the hook was installed (by the first call here).
    static std::uint64_t count();
};

}  // namespace testing_support
