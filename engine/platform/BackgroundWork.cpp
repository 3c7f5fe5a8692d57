/*
 * Keeps one process-wide count of live tickets under a mutex. Constructing a ticket raises it;
 * done(), the destructor or assignment over a ticket lowers it, at most once for each piece of
 * work. The decrement that reaches zero wakes the threads blocked in waitUntilIdle().
 */
#include "engine/platform/BackgroundWork.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine {

namespace {

struct Counter {
    std::mutex lock;
    std::condition_variable idle;
    int pending = 0;
};

// Never destroyed: detached workers may finish during the process's exit.
Counter& counter() {
    static Counter* shared = new Counter();
    return *shared;
}

}  // namespace

BackgroundWork::Ticket::Ticket() {
    Counter& c = counter();
    std::lock_guard<std::mutex> guard(c.lock);
    ++c.pending;
}

BackgroundWork::Ticket::~Ticket() {
    done();
}

// The count stays as it is: the moved-from ticket gives up its share, so its destructor lowers
// nothing.
BackgroundWork::Ticket::Ticket(Ticket&& other) noexcept : counted_(other.counted_) {
    other.counted_ = false;
}

BackgroundWork::Ticket& BackgroundWork::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        done();
        counted_ = other.counted_;
        other.counted_ = false;
    }
    return *this;
}

void BackgroundWork::Ticket::done() {
    if (!counted_) {
        return;
    }
    counted_ = false;
    Counter& c = counter();
    std::lock_guard<std::mutex> guard(c.lock);
    if (--c.pending == 0) {
        c.idle.notify_all();
    }
}

int BackgroundWork::pending() {
    Counter& c = counter();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.pending;
}

bool BackgroundWork::waitUntilIdle(std::int64_t timeoutMilliseconds) {
    Counter& c = counter();
    std::unique_lock<std::mutex> guard(c.lock);
    // The condition is tested before sleeping, so an idle count returns true even with a timeout
    // of 0.
    return c.idle.wait_for(guard, std::chrono::milliseconds(timeoutMilliseconds),
                           [&c] { return c.pending == 0; });
}

}  // namespace engine
