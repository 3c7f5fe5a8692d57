#pragma once

#include <string>

#include "engine/base/Object.h"

namespace lumora {

// The sequence controller's reporting side: whoever finishes the work of a loading step reports, by
// sequence key alone, that the current step of that sequence is done or failed. Each report travels
// as a notification named after the operation with the key as an engine string, acted on at the
// start of the next frame. The queues of steps themselves come with the start-up loading. GL thread.
class KESequenceController : public engine::Object {
public:
    static KESequenceController* GetInstance();

    // Notification names of the two reports.
    static const std::string& ProcessCompletedEvent();
    static const std::string& ProcessFailedEvent();

    void ProcessCompleted(const std::string& key);
    void ProcessFailed(const std::string& key);

private:
    KESequenceController() = default;
    ~KESequenceController() override = default;
};

}  // namespace lumora
