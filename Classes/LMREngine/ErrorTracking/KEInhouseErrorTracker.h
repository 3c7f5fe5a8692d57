#pragma once

#include <string>

#include "engine/base/Object.h"

namespace kestrane {

// The in-house error tracker's filing side: a report is posted as the payload of
// "KEInhouseErrorEvents::AddToQueue" and taken into the queue at the next frame.
class KEInhouseErrorTracker : public engine::Object {
public:
    // Made on first use; never destroyed.
    static KEInhouseErrorTracker* GetInstance();

    // The build's error-owner id, the owner of the framework's own reports.
    static const char* errorOwnerId();

    // GL thread. Files a report dictionary of "error_message", "error_tag" and "owner_id", each a
    // text-typed framework string in its JSON-escaped form. Never blocks, never fails.
    void TrackErrorMessage(const std::string& tag, const std::string& message, const std::string& owner);

private:
    KEInhouseErrorTracker() = default;
    ~KEInhouseErrorTracker() override = default;
};

}  // namespace kestrane
