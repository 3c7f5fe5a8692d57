#pragma once

#include <string>

#include "LMREngine/Sequencer/KESequencedProcess.h"
#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace lumora {

// One serial queue of steps; the first is the current one. A queue starts steps only once it was
// started and while it is not paused. GL thread.
class KESequencesWrapper : public engine::Object {
public:
    KESequencesWrapper();
    ~KESequencesWrapper() override;

    // The group the queue belongs to; empty for none.
    virtual const std::string& getParallelSequencerKey() const { return parallelSequencerKey_; }
    virtual void setParallelSequencerKey(const std::string& key) { parallelSequencerKey_ = key; }

    // Appends a step (taking a reference of its own) and counts it toward the progress.
    void AddProcess(KESequencedProcess* process);
    // Marks the queue started.
    void CanStartProcess() { started_ = true; }
    // Starts the current step unless the queue is paused or was never started.
    void StartWrapperProcess();
    // The group's start: the current step unless the queue is paused, and only if never started.
    void StartParallelWrapperProcess();
    // Removes the current step and runs its completed callback. The step and the queue stay alive
    // until the callback returns, whatever it does to them; the queue is not read afterwards.
    void CompletedWrapperProcess();
    // Drops every step without a callback.
    void RemoveAllProcesses() { processes_->removeAllObjects(); }

    bool HaveProcess() const { return !processes_->empty(); }
    KESequencedProcess* CurrentProcess() const;
    std::size_t ProcessCount() const { return processes_->count(); }
    std::size_t StepsAdded() const { return static_cast<std::size_t>(stepsAdded_); }
    // 1 - steps left / steps ever added.
    float GetProgress() const;

    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }
    bool isStarted() const { return started_; }

private:
    // Runs one of the current step's starts with the queue and the step kept alive meanwhile.
    void startCurrent(void (KESequencedProcess::*start)());

    float stepsAdded_ = 0.0f;
    bool paused_ = false;
    bool started_ = false;
    engine::Array* processes_;
    std::string parallelSequencerKey_;
};

}  // namespace lumora
