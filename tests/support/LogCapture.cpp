/*
 * Replaces the engine's log sink at Verbose priority and keeps a copy of each line under a mutex
 * until destruction. The sink it replaced gets nothing meanwhile, as lines are not passed on.
 */
#include "tests/support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() : previousMinimum_(engine::minimumLogPriority()) {
    engine::setMinimumLogPriority(engine::LogPriority::Verbose);
    previous_ = engine::setLogSink([this](engine::LogPriority priority, const char* tag, const char* text) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back({priority, tag, text});
    });
}

// Each capture puts back what it found, so nested ones must end in reverse order.
LogCapture::~LogCapture() {
    engine::setLogSink(std::move(previous_));
    engine::setMinimumLogPriority(previousMinimum_);
}

// A copy, so the caller can walk it while other threads still log.
std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& fragment) const {
    return count(fragment) > 0;
}

std::size_t LogCapture::count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t found = 0;
    for (const Line& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) {
            ++found;
        }
    }
    return found;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace testing_support
