#pragma once

#include <cstdint>
#include <mutex>

namespace server {

// The server's wall clock: the system clock plus an offset that the control endpoint can set and
// advance, so tests can move the server's idea of time without waiting. Frozen, it stands still
// until it is set or advanced again, so that every answer of a replayed run carries the same times.
class ServerClock {
public:
    std::int64_t nowMilliseconds() const;
    std::int64_t nowSeconds() const { return nowMilliseconds() / 1000; }

    void setSeconds(std::int64_t secondsSince1970);
    void advanceSeconds(std::int64_t seconds);
    // Frozen where it stands; unfrozen, it runs on from there.
    void setFrozen(bool frozen);
    bool frozen() const;

private:
    mutable std::mutex lock_;
    std::int64_t offsetMilliseconds_ = 0;
    bool frozen_ = false;
    std::int64_t frozenMilliseconds_ = 0;
};

}  // namespace server
