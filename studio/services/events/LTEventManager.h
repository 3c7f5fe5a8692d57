#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace kestrane {

// The limited-time event manager. So far it keeps what it is asked: the event types whose events
// were requested, in order. The server call and the events come with the manager itself.
class LTEventManager : public engine::Object {
public:
    static LTEventManager* GetInstance();

    void InitWithPlatform(const std::string& platform, const std::string& gameVersion);
    void GetEvents(const std::string& eventType);

    const std::vector<std::string>& requestedTypes() const { return requestedTypes_; }
    void Reset() { requestedTypes_.clear(); }

private:
    LTEventManager() = default;
    ~LTEventManager() override = default;

    std::vector<std::string> requestedTypes_;
};

}  // namespace kestrane
