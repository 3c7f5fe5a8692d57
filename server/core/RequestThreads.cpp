#include "server/core/RequestThreads.h"

#include <algorithm>

namespace server {

RequestThreads::RequestThreads(std::size_t base, std::size_t limit, std::chrono::milliseconds idleEnd)
    : base_(base), limit_(std::max(base, limit)), idleEnd_(idleEnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < base_; ++i) {
        startThread();
    }
}

RequestThreads::~RequestThreads() {
    shutdown();
}

void RequestThreads::enqueue(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        joinEnded();
        jobs_.push_back(std::move(job));
        // Every queued job beyond the waiting threads would wait for a busy one to finish.
        if (jobs_.size() > waiting_ && threads_.size() < limit_ && !stopping_) {
            startThread();
        }
    }
    wake_.notify_one();
}

void RequestThreads::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Once stopping, no thread leaves the list on its own and none is added, so it can be walked
    // without the lock that the threads still need.
    for (std::thread& thread : threads_) {
        thread.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.clear();
    joinEnded();
}

std::size_t RequestThreads::threadCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}

void RequestThreads::startThread() {
    // The new thread reads its own place in the list only after this lock is released.
    const Threads::iterator self = threads_.emplace(threads_.end());
    *self = std::thread([this, self] { work(self); });
}

void RequestThreads::work(Threads::iterator self) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++waiting_;
        const bool woken = wake_.wait_for(lock, idleEnd_, [this] { return !jobs_.empty() || stopping_; });
        --waiting_;
        if (!woken && threads_.size() > base_ && !stopping_) {
            // Idle for long and beyond the base: end, leaving the join to the next caller.
            ended_.push_back(std::move(*self));
            threads_.erase(self);
            return;
        }
        if (jobs_.empty()) {
            if (stopping_) {
                return;
            }
            continue;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

void RequestThreads::joinEnded() {
    // An ended thread has nothing left to do but return, so these joins are short.
    for (std::thread& thread : ended_) {
        thread.join();
    }
    ended_.clear();
}

}  // namespace server
