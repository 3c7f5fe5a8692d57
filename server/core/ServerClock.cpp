/*
 * Derives the server's time from the system clock plus an offset or, while frozen, from a stored
 * instant. Setting and advancing change both values, so they work in either mode, and setFrozen
 * carries the time across a switch.
 */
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
    std::lock_guard<std::mutex> guard(lock_);
    return frozen_ ? frozenMilliseconds_ : systemMilliseconds() + offsetMilliseconds_;
}

void ServerClock::setSeconds(std::int64_t secondsSince1970) {
    std::lock_guard<std::mutex> guard(lock_);
    frozenMilliseconds_ = secondsSince1970 * 1000;
    offsetMilliseconds_ = secondsSince1970 * 1000 - systemMilliseconds();
}

void ServerClock::advanceSeconds(std::int64_t seconds) {
    std::lock_guard<std::mutex> guard(lock_);
    frozenMilliseconds_ += seconds * 1000;
    offsetMilliseconds_ += seconds * 1000;
}

void ServerClock::setFrozen(bool frozen) {
    std::lock_guard<std::mutex> guard(lock_);
    // Freezing again must not recompute the instant: real time has passed since, and the stopped
    // clock would jump.
    if (frozen == frozen_) {
        return;
    }
    if (frozen) {
        frozenMilliseconds_ = systemMilliseconds() + offsetMilliseconds_;
    } else {
        // Stopped at 1000 with the system clock at 5000, the offset becomes -4000, so time resumes
        // at 1000.
        offsetMilliseconds_ = frozenMilliseconds_ - systemMilliseconds();
    }
    frozen_ = frozen;
}

bool ServerClock::frozen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return frozen_;
}

}  // namespace server
