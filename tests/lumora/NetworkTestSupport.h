#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "tests/support/FramePump.h"

namespace network_test {

using testing_support::pumpFramesFor;
using testing_support::pumpFramesUntil;

// A callback target that writes down what it was called with, as text: containers as JSON,
// engine strings as their text, null as "null".
class Recorder : public engine::Object {
public:
    struct Call {
        bool success;
        std::string text;
    };

    static std::string describe(engine::Object* object) {
        if (!object) {
            return "null";
        }
        if (dynamic_cast<engine::Dictionary*>(object) || dynamic_cast<engine::Array*>(object)) {
            return lumora::LMRJSONParser::GetJsonString(object);
        }
        if (auto* string = dynamic_cast<engine::String*>(object)) {
            return string->text();
        }
        return "?";
    }

    void onSuccess(engine::Object* object) { record(true, object); }
    void onFailure(engine::Object* object) { record(false, object); }

    std::vector<Call> calls;
    // Runs after each callback is recorded.
    std::function<void(Recorder*)> then;

private:
    void record(bool success, engine::Object* object) {
        calls.push_back({success, describe(object)});
        if (then) {
            then(this);
        }
    }
};

// An engine object made for one test and released with it.
template <typename T>
struct Owned {
    T* object = new T();
    ~Owned() { object->release(); }
    T* operator->() const { return object; }
    T* get() const { return object; }
};

}  // namespace network_test
