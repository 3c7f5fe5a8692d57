#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/java/JavaValue.h"

namespace desktop {

// One call a desktop stand-in class recorded: the Java method's name and its arguments as texts.
struct RecordedCall {
    std::string method;
    std::vector<std::string> texts;  // a boolean as "true" or "false", a number in decimal
    bool operator==(const RecordedCall& other) const {
        return method == other.method && texts == other.texts;
    }
};

// The calls of one stand-in class in order, with each logged. Any thread.
class RecordedCalls {
public:
    explicit RecordedCalls(const char* tag) : tag_(tag) {}

    void record(const std::string& method, const std::vector<engine::JavaValue>& arguments);
    std::vector<RecordedCall> calls() const;
    void clear();

    // The argument as recorded text.
    static std::string textOf(const engine::JavaValue& value);

private:
    const char* tag_;
    mutable std::mutex mutex_;
    std::vector<RecordedCall> calls_;
};

}  // namespace desktop
