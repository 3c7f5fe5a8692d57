/*
 * Starts a set of queues together and tells when the whole set has run empty. The start stores the
 * completion name and asks each queue to start its current step; the steps after that are driven
 * by the controller. When a queue of the group runs empty, the controller calls the completion
 * check here, which looks through the listed queues and posts the stored name if none holds a
 * step.
 */
#include "LMREngine/Sequencer/KEParallelSequencesWrapper.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"

namespace lumora {

KEParallelSequencesWrapper::KEParallelSequencesWrapper() {
    parallelSequences_ = new engine::Array();
}

KEParallelSequencesWrapper::~KEParallelSequencesWrapper() {
    setParallelSequences(nullptr);
}

void KEParallelSequencesWrapper::setParallelSequences(engine::Array* sequences) {
    engine::assignRetained(parallelSequences_, sequences);
}

void KEParallelSequencesWrapper::AddSequence(KESequencesWrapper* sequence) {
    // The array is missing here after the setter was given null; the setter takes the reference
    // that keeps the new one.
    if (!parallelSequences_) {
        setParallelSequences(engine::Array::create());
    }
    parallelSequences_->addObject(sequence);
}

void KEParallelSequencesWrapper::StartParallelProcess(const std::string& completionNotification) {
    completionNotification_ = completionNotification;
    if (!parallelSequences_) {
        return;
    }
    // A start callback may add a queue to this group or drop the group: walk a copy, which keeps
    // the queues (and itself) alive.
    engine::Array* sequences = static_cast<engine::Array*>(parallelSequences_->copy());
    for (engine::Object* element : *sequences) {
        auto* sequence = static_cast<KESequencesWrapper*>(element);
        sequence->CanStartProcess();
        sequence->StartParallelWrapperProcess();
    }
    sequences->release();
}

bool KEParallelSequencesWrapper::CheckAndNotifyParallelProcessingCompleted() const {
    if (parallelSequences_) {
        for (engine::Object* element : *parallelSequences_) {
            if (static_cast<KESequencesWrapper*>(element)->HaveProcess()) {
                return false;
            }
        }
    }
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(completionNotification_);
    return true;
}

float KEParallelSequencesWrapper::GetProgress() const {
    if (!parallelSequences_ || parallelSequences_->empty()) {
        return 1.0f;
    }
    float sum = 0.0f;
    for (engine::Object* element : *parallelSequences_) {
        sum += static_cast<KESequencesWrapper*>(element)->GetProgress();
    }
    // Queues weigh the same whatever their length: a finished queue of one step and an untouched
    // queue of four give (1 + 0) / 2 = 0.5.
    return sum / static_cast<float>(parallelSequences_->count());
}

}  // namespace lumora
