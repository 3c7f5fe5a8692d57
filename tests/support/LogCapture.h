#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace testing_support {

// Collects every engine log line written while it lives, from any thread.
class LogCapture {
public:
    struct Line {
        engine::LogPriority priority;
        std::string tag;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    // True when some line's text contains the fragment.
    bool contains(const std::string& fragment) const;
    std::size_t count(const std::string& fragment) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    engine::LogSink previous_;
    engine::LogPriority previousMinimum_;
};

}  // namespace testing_support
