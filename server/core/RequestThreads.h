#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// The threads that serve connections, one connection at a time each. The pool keeps `base` threads
// and grows, up to `limit`, whenever a connection arrives while none is free: a connection holds its
// thread while its request trickles in or while it idles between requests, and a fixed pool full of
// such connections kept every other client waiting. Threads beyond the base end once they have
// idled for `idleEnd`.
class RequestThreads : public httplib::TaskQueue {
public:
    RequestThreads(std::size_t base, std::size_t limit,
                   std::chrono::milliseconds idleEnd = std::chrono::seconds(10));
    ~RequestThreads() override;
    RequestThreads(const RequestThreads&) = delete;
    RequestThreads& operator=(const RequestThreads&) = delete;

    void enqueue(std::function<void()> job) override;
    // Runs the queued jobs, then ends and joins every thread.
    void shutdown() override;

    std::size_t threadCount() const;

private:
    using Threads = std::list<std::thread>;

    // Starts a thread; the mutex is held.
    void startThread();
    void work(Threads::iterator self);
    // Joins the threads that ended on their own; the mutex is held.
    void joinEnded();

    const std::size_t base_;
    const std::size_t limit_;
    const std::chrono::milliseconds idleEnd_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    Threads threads_;
    std::vector<std::thread> ended_;
    std::size_t waiting_ = 0;  // threads waiting for a job
    bool stopping_ = false;
};

}  // namespace server
