/*
 * Formats a line in the caller's thread, then hands it to the installed sink, or to stderr when
 * the sink is empty. The priority threshold is an atomic read without the lock, so dropped lines
 * cost little. The sink itself is shared state: log() and setLogSink() touch it only under one
 * mutex.
 */
#include "engine/platform/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {

// Allocated once and never destroyed, as is the sink, so that code logging during the process's
// exit still finds both.
std::mutex& sinkMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

LogSink& currentSink() {
    static LogSink* sink = new LogSink();
    return *sink;
}

// Debug lines (per-delivery traces and the like) stay out of normal runs; tests that capture logs lower it.
std::atomic<int> minimumPriority{static_cast<int>(LogPriority::Info)};

void writeToStderr(LogPriority priority, const char* tag, const char* text) {
    std::fprintf(stderr, "%c/%s: %s\n", logPriorityLetter(priority), tag ? tag : "", text);
}

}  // namespace

char logPriorityLetter(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose:
            return 'V';
        case LogPriority::Debug:
            return 'D';
        case LogPriority::Info:
            return 'I';
        case LogPriority::Warn:
            return 'W';
        case LogPriority::Error:
            return 'E';
        case LogPriority::Fatal:
            return 'F';
    }
    // Reached only by a value cast from outside the enumerators.
    return '?';
}

void log(LogPriority priority, const char* tag, const char* format, ...) {
    if (static_cast<int>(priority) < minimumPriority.load(std::memory_order_relaxed)) {
        return;
    }
    // Short lines format on the stack; long ones get exactly the room they need.
    char small[512];
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    std::va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string large;
    const char* text = small;
    if (needed < 0) {
        text = "";
    } else if (static_cast<std::size_t>(needed) >= sizeof small) {
        // vsnprintf also writes a terminating null: a line of 600 characters needs 601 bytes, and
        // pop_back() then leaves 600. A line of 511 still fits the stack buffer.
        large.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        large.pop_back();
        text = large.c_str();
    }
    va_end(again);

    // Held through the call, which is what serialises sinks. The mutex is not recursive, so a sink
    // must not call log() or setLogSink().
    std::lock_guard<std::mutex> lock(sinkMutex());
    const LogSink& sink = currentSink();
    if (sink) {
        sink(priority, tag ? tag : "", text);
    } else {
        writeToStderr(priority, tag, text);
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void setMinimumLogPriority(LogPriority priority) {
    minimumPriority.store(static_cast<int>(priority), std::memory_order_relaxed);
}

LogPriority minimumLogPriority() {
    return static_cast<LogPriority>(minimumPriority.load(std::memory_order_relaxed));
}

}  // namespace engine
