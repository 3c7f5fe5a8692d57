#pragma once

#include <string>

#include "LMREngine/Notifications/LMRNotificationObserver.h"
#include "engine/base/Object.h"

namespace lumora {

// One step of a sequence: a start and a completed callback on a target (not retained: callers
// keep their targets alive until their steps are gone) and the key of the queue that holds it.
// A step is started at most three times in a row; the attempt after that posts the start-limit
// notice instead and begins a fresh allowance. GL thread.
class KESequencedProcess : public engine::Object {
public:
    static constexpr int kStartLimit = 3;

    // "KESequencedProcess_RetryCount_Exceeded", with an engine string of the step's sequence key.
    static const std::string& RetryCountExceededEvent();

    KESequencedProcess(engine::Object* target, LMRNotificationCallback startCallback,
                       LMRNotificationCallback completedCallback, std::string sequenceKey);

    // Starts the step, or posts the start-limit notice when it was started three times in a row.
    void StartProcess();
    // A group start: starts the step only when it was never started since its last notice.
    void StartParallelProcess();
    void CallCompletedCallback();

    int getRetryCount() const { return retryCount_; }
    const std::string& getSequenceKey() const { return sequenceKey_; }
    // The step's place in its queue, for the controller's trace; 0 until the queue numbers it.
    int getStepNumber() const { return stepNumber_; }
    void setStepNumber(int number) { stepNumber_ = number; }

private:
    void callStart();

    int retryCount_ = 0;
    int stepNumber_ = 0;
    engine::Object* target_;
    LMRNotificationCallback startCallback_;
    LMRNotificationCallback completedCallback_;
    std::string sequenceKey_;
};

}  // namespace lumora
