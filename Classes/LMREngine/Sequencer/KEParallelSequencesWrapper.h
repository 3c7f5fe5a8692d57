#pragma once

#include <string>

#include "LMREngine/Sequencer/KESequencesWrapper.h"
#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace lumora {

// A group of queues started together; its completion notice goes out once every queue of the
// group is empty. GL thread.
class KEParallelSequencesWrapper : public engine::Object {
public:
    KEParallelSequencesWrapper();
    ~KEParallelSequencesWrapper() override;

    virtual engine::Array* getParallelSequences() const { return parallelSequences_; }
    // Retaining setter.
    virtual void setParallelSequences(engine::Array* sequences);

    void AddSequence(KESequencesWrapper* sequence);
    // Keeps the completion name, then marks every queue started and gives each its group start.
    void StartParallelProcess(const std::string& completionNotification);
    // Posts the completion name (no object) when no queue holds a step; true when it did.
    bool CheckAndNotifyParallelProcessingCompleted() const;
    // The mean of the queues' progress; 1 for a group without queues.
    float GetProgress() const;

    const std::string& getCompletionNotification() const { return completionNotification_; }

private:
    std::string completionNotification_;
    engine::Array* parallelSequences_ = nullptr;
};

}  // namespace lumora
