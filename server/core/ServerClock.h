#pragma once

#include <atomic>
#include <cstdint>

namespace server {

// The server's wall clock: the system clock plus an offset that the control endpoint can set and
// advance, so tests can move the server's idea of time without waiting.
class ServerClock {
public:
    std::int64_t nowMilliseconds() const;
    std::int64_t nowSeconds() const { return nowMilliseconds() / 1000; }

    void setSeconds(std::int64_t secondsSince1970);
    void advanceSeconds(std::int64_t seconds);

private:
    std::atomic<std::int64_t> offsetMilliseconds_{0};
};

}  // namespace server
