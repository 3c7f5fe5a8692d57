/*
 * Writes named blobs on a background thread, handing them to the sink one at a time. save puts
 * bytes in waiting_ and starts the thread when there is none; run moves the front entry to
 * writing_, calls the sink unlocked and then wakes those in flush. mutex_ guards the queue, the
 * entry under way and the thread pointer. A registry of live writers serves flushAll and the fork
 * handlers; where both locks are held, the registry's is taken first, so code holding mutex_ must
 * not take it.
 */
#include "engine/files/QueuedFileWriter.h"

#include <pthread.h>

#include <algorithm>
#include <set>

namespace engine {
namespace {

std::mutex& registryMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::set<QueuedFileWriter*>& liveWriters() {
    static auto* writers = new std::set<QueuedFileWriter*>();
    return *writers;
}

}  // namespace

QueuedFileWriter::QueuedFileWriter(Sink sink) : sink_(std::move(sink)) {
    // A static, so the handlers are registered once however many writers are made; they cannot be
    // unregistered and work through the registry instead.
    static const int registered =
        pthread_atfork(&QueuedFileWriter::prepareFork, &QueuedFileWriter::afterForkInParent,
                       &QueuedFileWriter::afterForkInChild);
    (void)registered;
    std::lock_guard<std::mutex> lock(registryMutex());
    liveWriters().insert(this);
}

// A fork copies the writers as they are, but none of their threads: each writer is held still
// across the fork, and in the child the write under way waits again for the child's own thread,
// which its next save or flush starts.
void QueuedFileWriter::prepareFork() {
    // Both kinds of lock stay held until a handler below releases them, so the child gets no
    // half-changed queue and the set of writers cannot change in between.
    registryMutex().lock();
    for (QueuedFileWriter* writer : liveWriters()) {
        writer->mutex_.lock();
    }
}

void QueuedFileWriter::afterForkInParent() {
    for (QueuedFileWriter* writer : liveWriters()) {
        writer->mutex_.unlock();
    }
    registryMutex().unlock();
}

void QueuedFileWriter::afterForkInChild() {
    // Released, not reset: destroying a joinable std::thread ends the process. The null pointer
    // left behind makes the next save or flush start a new thread.
    for (QueuedFileWriter* writer : liveWriters()) {
        (void)writer->thread_.release();  // the parent's thread, which this process does not have
        if (writer->writing_) {
            const std::string& name = writer->writing_->first;
            const bool newer = std::any_of(writer->waiting_.begin(), writer->waiting_.end(),
                                           [&name](const auto& entry) { return entry.first == name; });
            // The child cannot tell how far the sink got, so the entry is queued again, at the
            // front to keep its turn. With "a" = 1 under way and "a" = 2 waiting, only 2 is kept.
            if (!newer) {
                writer->waiting_.insert(writer->waiting_.begin(), std::move(*writer->writing_));
            }
            writer->writing_.reset();
        }
        writer->mutex_.unlock();
    }
    registryMutex().unlock();
}

void QueuedFileWriter::startThread() {
    // Called with mutex_ held; the new thread waits in run until the caller lets go of it.
    thread_ = std::make_unique<std::thread>([this] { run(); });
}

QueuedFileWriter::~QueuedFileWriter() {
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        // Leaves the registry first, so that neither flushAll nor a fork can reach a writer that
        // is going away.
        liveWriters().erase(this);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Stopping does not drop the queue: run returns only once waiting_ is empty, so the join
        // below lasts until the sink has had every save.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_) {
        thread_->join();
    }
}

void QueuedFileWriter::save(const std::string& name, std::string bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto queued = std::find_if(waiting_.begin(), waiting_.end(),
                                         [&name](const auto& entry) { return entry.first == name; });
        if (queued != waiting_.end()) {
            // Newer bytes take over the older entry's place: saves of a=1, b=1, a=2 reach the sink
            // as a=2, b=1 if none had been started. An entry already in writing_ is not touched;
            // its name is queued anew.
            queued->second = std::move(bytes);
        } else {
            waiting_.emplace_back(name, std::move(bytes));
        }
        if (!thread_) {
            startThread();
        }
    }
    wake_.notify_one();
}

std::optional<std::string> QueuedFileWriter::pending(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Searched before writing_, because an entry waiting under the same name is the newer one.
    for (const auto& entry : waiting_) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    if (writing_ && writing_->first == name) {
        return writing_->second;
    }
    return std::nullopt;
}

void QueuedFileWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_ && !waiting_.empty()) {
        startThread();  // a forked child's saves, the parent's thread gone
    }
    // Also waits for saves other threads add meanwhile. The sink must not call this: its own entry
    // stays in writing_ until it returns, so the wait would never end.
    written_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void QueuedFileWriter::flushAll() {
    // Held throughout, so no writer can be destroyed while it is being flushed; making or
    // destroying one, or forking, waits until all are done.
    std::lock_guard<std::mutex> lock(registryMutex());
    for (QueuedFileWriter* writer : liveWriters()) {
        writer->flush();
    }
}

void QueuedFileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            return;  // stopping, with everything written
        }
        // Moved under the lock, so pending finds the bytes in one place or the other at every
        // moment.
        writing_ = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        lock.unlock();
        // Runs unlocked so that save and pending need not wait for a slow sink. writing_ can be
        // read here because, while this thread exists, only this thread changes it.
        sink_(writing_->first, writing_->second);
        lock.lock();
        writing_.reset();
        written_.notify_all();
    }
}

}  // namespace engine
