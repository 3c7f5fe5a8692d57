#pragma once

#include <functional>

namespace engine {

// Android-style log priorities; the numbers are Android's.
enum class LogPriority : int {
    Verbose = 2,
    Debug = 3,
    Info = 4,
    Warn = 5,
    Error = 6,
    Fatal = 7,
};

// Where log lines go. The default sink writes "P/tag: text" to stderr. Sinks may be called from any
// thread; calls are serialised.
using LogSink = std::function<void(LogPriority priority, const char* tag, const char* text)>;

// Writes one formatted line. Lines below the minimum priority (Info by default) are dropped before
// formatting.
void log(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Installs a sink and returns the one it replaces; an empty sink restores the stderr sink.
LogSink setLogSink(LogSink sink);
void setMinimumLogPriority(LogPriority priority);
LogPriority minimumLogPriority();
// The letter Android's logcat shows for a priority ('D', 'I', ...).
char logPriorityLetter(LogPriority priority);

}  // namespace engine
