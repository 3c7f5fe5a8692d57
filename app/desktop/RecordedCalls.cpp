/*
 * Keeps a list of calls with their arguments as text and logs each one as it comes. The mutex
 * guards the list, and calls() hands out a copy, so a caller can go through it while other threads
 * record.
 */
#include "app/desktop/RecordedCalls.h"

#include "engine/platform/Log.h"

namespace desktop {

std::string RecordedCalls::textOf(const engine::JavaValue& value) {
    using Kind = engine::JavaValue::Kind;
    switch (value.kind()) {
        case Kind::Boolean:
            return value.asBoolean() ? "true" : "false";
        case Kind::Int:
            return std::to_string(value.asInt());
        case Kind::Long:
            return std::to_string(value.asLong());
        case Kind::Float:
            // std::to_string gives six decimals: 0.5 becomes "0.500000", which is what a
            // comparison with recorded texts must expect.
            return std::to_string(value.asFloat());
        case Kind::Double:
            return std::to_string(value.asDouble());
        case Kind::Text:
            return value.asText();
        case Kind::TextArray: {
            std::string joined;
            // The texts "a" and "b" give [a,b], and an empty array gives [].
            for (const std::string& text : value.asTextArray()) joined += (joined.empty() ? "" : ",") + text;
            return "[" + joined + "]";
        }
        case Kind::Void:
            break;
    }
    return std::string();
}

// The texts are built and logged before the lock is taken, so the lock covers just the push.
// VibrateDevice with 500 is logged as VibrateDevice "500".
void RecordedCalls::record(const std::string& method, const std::vector<engine::JavaValue>& arguments) {
    RecordedCall call{method, {}};
    std::string line;
    for (const engine::JavaValue& argument : arguments) {
        call.texts.push_back(textOf(argument));
        line += " \"" + call.texts.back() + "\"";
    }
    engine::log(engine::LogPriority::Info, tag_, "%s%s", method.c_str(), line.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<RecordedCall> RecordedCalls::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void RecordedCalls::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace desktop
