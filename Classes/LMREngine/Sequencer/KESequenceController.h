#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "LMREngine/Notifications/LMRNotificationObserver.h"
#include "LMREngine/Sequencer/KEParallelSequencesWrapper.h"
#include "LMREngine/Sequencer/KESequencedProcess.h"
#include "LMREngine/Sequencer/KESequencesWrapper.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace lumora {

// Runs named queues of asynchronous steps. A step's start callback begins some work; whoever
// finishes it reports, by sequence key alone, that the current step of that sequence is done or
// failed (ProcessCompleted, ProcessFailed). A report travels as a notification and is acted on at
// the start of the next frame: a completion runs the step's completed callback and starts the
// next step, a failure starts the step again, within its start limit. Queues may belong to a
// parallel group that starts them together and posts one notice when all are empty.
//
// Only the GL thread calls the controller (the two reports may be posted from any thread). A
// callback may change its own queue or purge the controller: what the controller does afterwards
// it looks up again.
class KESequenceController : public engine::Object {
public:
    // The one controller, made on first use.
    static KESequenceController* GetInstance();
    // Gives up the controller without running any callback; the next GetInstance makes a new one.
    static void PurgeKESequenceController();

    // Sees each step start (every attempt) and each step's completed callback, by sequence key and
    // the step's place in its queue (1 for the first step ever added to it); for measuring where a
    // loading spends its time. Off (empty) by default; one hook, an empty one removes it.
    enum class TracePoint { Start, Completed };
    using TraceHook = std::function<void(TracePoint point, const std::string& sequenceKey, int step)>;
    static void SetTraceHook(TraceHook hook);
    static void Trace(TracePoint point, const std::string& sequenceKey, int step);

    // Notification names of the two reports, each with an engine string of the sequence key.
    static const std::string& ProcessCompletedEvent();
    static const std::string& ProcessFailedEvent();

    virtual engine::Dictionary* getProcessDictionary() const { return processDictionary_; }
    // Retaining setter.
    virtual void setProcessDictionary(engine::Dictionary* dictionary);

    // Appends a step to the queue of the sequence key, making the queue when absent (and putting
    // a new queue into the group of a non-empty group key). Starts nothing.
    void AddToSequencer(engine::Object* target, LMRNotificationCallback startCallback,
                        LMRNotificationCallback completedCallback, const std::string& sequenceKey,
                        const std::string& groupKey);
    template <typename Target, typename Class>
    void AddToSequencer(Target* target, void (Class::*startCallback)(engine::Object*),
                        void (Class::*completedCallback)(engine::Object*), const std::string& sequenceKey,
                        const std::string& groupKey = std::string()) {
        static_assert(std::is_base_of<engine::Object, Class>::value && std::is_base_of<Class, Target>::value,
                      "the callbacks must be members of the target, an engine object");
        AddToSequencer(static_cast<engine::Object*>(target),
                       static_cast<LMRNotificationCallback>(startCallback),
                       static_cast<LMRNotificationCallback>(completedCallback), sequenceKey, groupKey);
    }

    // Marks the queue started and starts its current step.
    void StartKESequencedProcess(const std::string& sequenceKey);
    // Starts the current step again (not while paused or before the queue was started).
    void RestartKESequencedProcess(const std::string& sequenceKey);
    void PauseSequencer(const std::string& sequenceKey);
    // Starts nothing.
    void ResumeSequencer(const std::string& sequenceKey);
    // Drops the queue and its steps; no callback runs.
    void SuspendSequencer(const std::string& sequenceKey);
    bool HaveSequence(const std::string& sequenceKey) const;
    // 1 when there is no such queue or group.
    float GetProgress(const std::string& sequenceKey) const;
    float GetProgressForParallelProcess(const std::string& groupKey) const;
    // Starts every queue of the group; its completion notice is the given name. Nothing happens
    // for a key without a group.
    void StartKESequencedParallelProcess(const std::string& groupKey,
                                         const std::string& completionNotification);

    // The reports; from any thread.
    void ProcessCompleted(const std::string& sequenceKey);
    void ProcessFailed(const std::string& sequenceKey);
    // Their observers, taking the notification's engine string.
    void ProcessCompleted(engine::Object* sequenceKey);
    void ProcessFailed(engine::Object* sequenceKey);

private:
    KESequenceController();
    ~KESequenceController() override;

    KESequencesWrapper* sequenceFor(const std::string& sequenceKey) const;
    KEParallelSequencesWrapper* groupFor(const std::string& groupKey) const;
    // Stops observing and drops every queue and group without a callback.
    void clear();

    engine::Dictionary* groupDictionary_;
    engine::Dictionary* processDictionary_ = nullptr;
};

}  // namespace lumora
