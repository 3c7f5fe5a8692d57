#include "server/core/ServerClock.h"

#include <chrono>

namespace server {

namespace {

std::int64_t systemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t ServerClock::nowMilliseconds() const {
    return systemMilliseconds() + offsetMilliseconds_.load();
}

void ServerClock::setSeconds(std::int64_t secondsSince1970) {
    offsetMilliseconds_.store(secondsSince1970 * 1000 - systemMilliseconds());
}

void ServerClock::advanceSeconds(std::int64_t seconds) {
    offsetMilliseconds_.fetch_add(seconds * 1000);
}

}  // namespace server
