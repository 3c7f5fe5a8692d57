/*
 * Holds steps in order and works on the one at the front. Starting leaves a step in place, so a
 * failed one can be started again; completing removes it and brings the next to the front.
 */
#include "LMREngine/Sequencer/KESequencesWrapper.h"

namespace lumora {

KESequencesWrapper::KESequencesWrapper() : processes_(new engine::Array()) {}

KESequencesWrapper::~KESequencesWrapper() {
    processes_->release();
}

void KESequencesWrapper::AddProcess(KESequencedProcess* process) {
    processes_->addObject(process);
    stepsAdded_ += 1.0f;
}

KESequencedProcess* KESequencesWrapper::CurrentProcess() const {
    return processes_->empty() ? nullptr : static_cast<KESequencedProcess*>(processes_->objectAt(0));
}

void KESequencesWrapper::StartWrapperProcess() {
    if (paused_ || !started_) {
        return;
    }
    startCurrent(&KESequencedProcess::StartProcess);
}

// Does not look at started_; the group marks the queue started just before this call.
void KESequencesWrapper::StartParallelWrapperProcess() {
    if (paused_) {
        return;
    }
    startCurrent(&KESequencedProcess::StartParallelProcess);
}

void KESequencesWrapper::startCurrent(void (KESequencedProcess::*start)()) {
    KESequencedProcess* process = CurrentProcess();
    if (!process) {
        return;
    }
    // The start callback may suspend this queue or purge the controller that owns it.
    retain();
    process->retain();
    (process->*start)();
    process->release();
    release();
}

void KESequencesWrapper::CompletedWrapperProcess() {
    KESequencedProcess* process = CurrentProcess();
    if (!process) {
        return;
    }
    retain();
    process->retain();
    // Removed before the callback, so that code running in it sees just the steps still to come.
    processes_->removeObjectAt(0);
    process->CallCompletedCallback();
    process->release();
    release();
}

float KESequencesWrapper::GetProgress() const {
    if (stepsAdded_ <= 0.0f) {
        return 1.0f;
    }
    // With four steps added and one left this is 1 - 1/4 = 0.75. Adding another step lowers it to
    // 1 - 2/5 = 0.6.
    return 1.0f - static_cast<float>(processes_->count()) / stepsAdded_;
}

}  // namespace lumora
