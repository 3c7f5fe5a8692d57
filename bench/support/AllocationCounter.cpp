#include "bench/support/AllocationCounter.h"

#include "bench/support/AllocationTrace.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> allocations{0};
thread_local std::uint64_t threadAllocations = 0;
}  // namespace

namespace bench_support {

std::uint64_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

std::uint64_t threadAllocationCount() {
    return threadAllocations;
}

}  // namespace bench_support

// Kept out of line: inlined, GCC sees malloc and free under new and delete and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    bench_support::AllocationTrace::recordAllocation();
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
