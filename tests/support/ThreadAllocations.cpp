#include "tests/support/ThreadAllocations.h"

#include <cstddef>

// The sanitizer runtimes' hook (sanitizer/allocator_interface.h); weak, so that a build without a
// sanitizer links and finds it missing.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace testing_support {

namespace {

thread_local std::uint64_t allocations = 0;

void onAllocation(const volatile void*, std::size_t) {
    ++allocations;
}

void onFree(const volatile void*) {}

bool install() {
    return __sanitizer_install_malloc_and_free_hooks != nullptr &&
           __sanitizer_install_malloc_and_free_hooks(&onAllocation, &onFree) != 0;
}

}  // namespace

bool ThreadAllocations::counting() {
    static const bool installed = install();
    return installed;
}

std::uint64_t ThreadAllocations::count() {
    counting();
    return allocations;
}

}  // namespace testing_support
