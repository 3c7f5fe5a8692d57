/*
 * Serves wall and steady time from the system's clocks or from two stored readings, chosen on each
 * read by one atomic flag. Freezing stores both readings before it raises the flag with release
 * order, so a reader that sees the flag raised also sees them.
 */
#include "engine/platform/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {

std::atomic<bool> fixed{false};
std::atomic<std::int64_t> fixedWallMs{0};
std::atomic<std::int64_t> fixedSteadyMs{0};

std::int64_t systemWallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t systemSteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t Clock::nowMilliseconds() {
    return fixed.load(std::memory_order_acquire) ? fixedWallMs.load() : systemWallMs();
}

std::int64_t Clock::nowSeconds() {
    // -1 ms gives -(1000 / 1000) = -1, where plain division would give 0; -1001 gives -(2000 /
    // 1000) = -2.
    const std::int64_t ms = nowMilliseconds();
    // Floor, so that times before 1970 round the same way time() does.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::int64_t Clock::steadyMilliseconds() {
    return fixed.load(std::memory_order_acquire) ? fixedSteadyMs.load() : systemSteadyMs();
}

void Clock::setFixedMilliseconds(std::int64_t millisecondsSince1970) {
    // Setting the wall time again while frozen keeps the steady reading, so measured durations do
    // not jump.
    if (!fixed.load()) {
        fixedSteadyMs.store(systemSteadyMs());
    }
    fixedWallMs.store(millisecondsSince1970);
    fixed.store(true, std::memory_order_release);
}

void Clock::advanceMilliseconds(std::int64_t milliseconds) {
    if (!fixed.load()) {
        setFixedMilliseconds(systemWallMs());
    }
    fixedWallMs.fetch_add(milliseconds);
    fixedSteadyMs.fetch_add(milliseconds);
}

void Clock::useSystemTime() {
    fixed.store(false, std::memory_order_release);
}

bool Clock::isFixed() {
    return fixed.load(std::memory_order_acquire);
}

}  // namespace engine
