/*
 * Runs the two callbacks of one step and limits how often it is started. Both kinds of start go
 * through callStart, which counts the attempt, while the completed callback leaves the count
 * alone. The limit is enforced in StartProcess.
 */
#include "LMREngine/Sequencer/KESequencedProcess.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/LMRString.h"

namespace lumora {

const std::string& KESequencedProcess::RetryCountExceededEvent() {
    static const std::string name = "KESequencedProcess_RetryCount_Exceeded";
    return name;
}

KESequencedProcess::KESequencedProcess(engine::Object* target, LMRNotificationCallback startCallback,
                                       LMRNotificationCallback completedCallback, std::string sequenceKey)
    : target_(target),
      startCallback_(startCallback),
      completedCallback_(completedCallback),
      sequenceKey_(std::move(sequenceKey)) {}

void KESequencedProcess::StartProcess() {
    // Three starts raise the count from 0 to 3. The fourth call runs no callback: it resets the
    // count and posts the notice, and a fifth call would start the step again.
    if (retryCount_ == kStartLimit) {
        retryCount_ = 0;
        LMRNotificationCenter::sharedNotificationCenter()->postNotification(
            RetryCountExceededEvent(), LMRString::createWithString(sequenceKey_));
        return;
    }
    callStart();
}

void KESequencedProcess::StartParallelProcess() {
    if (retryCount_ == 0) {
        callStart();
    }
}

void KESequencedProcess::callStart() {
    // Counted before the callback runs, so a start made from inside it already sees this attempt.
    ++retryCount_;
    KESequenceController::Trace(KESequenceController::TracePoint::Start, sequenceKey_, stepNumber_);
    if (target_ && startCallback_) {
        (target_->*startCallback_)(nullptr);
    }
}

void KESequencedProcess::CallCompletedCallback() {
    KESequenceController::Trace(KESequenceController::TracePoint::Completed, sequenceKey_, stepNumber_);
    if (target_ && completedCallback_) {
        (target_->*completedCallback_)(nullptr);
    }
}

}  // namespace lumora
