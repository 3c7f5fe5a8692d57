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

    // Sets the identities the reports are sent under and enables sending, once the player's ids are
    // known. The uploads themselves come with the tracker's sending side.
    void Initialize(const std::string& userId, const std::string& appId, const std::string& platform,
                    const std::string& version);
    bool isSendingEnabled() const { return sendingEnabled_; }
    const std::string& userId() const { return userId_; }
    const std::string& appId() const { return appId_; }
    const std::string& platform() const { return platform_; }
    const std::string& version() const { return version_; }
    // Identities empty and sending off again. For tests.
    void ResetIdentities();

private:
    KEInhouseErrorTracker() = default;
    ~KEInhouseErrorTracker() override = default;

    bool sendingEnabled_ = false;
    std::string userId_;
    std::string appId_;
    std::string platform_;
    std::string version_;
};

}  // namespace kestrane
