#pragma once

#include <cstdint>

namespace engine {

// Every read of the wall clock and of the steady clock goes through here, so tests can stop time,
// set it and advance it. Times are 64-bit: milliseconds since 1970 outgrow 32 bits.
class Clock {
public:
    // Wall clock.
    static std::int64_t nowSeconds();
    static std::int64_t nowMilliseconds();
    // A clock that never goes back, for durations and time-outs (milliseconds from an arbitrary start).
    static std::int64_t steadyMilliseconds();

    // Freezes both clocks: the wall clock at the given time, the steady clock where it stands.
    static void setFixedMilliseconds(std::int64_t millisecondsSince1970);
    // Moves a frozen clock forward (both readings); freezes a running one first.
    static void advanceMilliseconds(std::int64_t milliseconds);
    // Back to the system's clocks.
    static void useSystemTime();
    static bool isFixed();
};

}  // namespace engine
