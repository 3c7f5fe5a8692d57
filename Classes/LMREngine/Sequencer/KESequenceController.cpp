/*
 * Keeps named queues of steps and named groups of queues in two dictionaries and moves them along
 * as reports arrive. A caller adds steps first, then starts the queue or its group; adding alone
 * runs nothing. A report with a sequence key is posted as a notification, and the observer
 * overload of the same name looks the queue up and advances or repeats its current step. An
 * emptied queue leaves its dictionary, and its group leaves after the completion notice. Callbacks
 * can change all of this while they run, so objects are retained around them and looked up again
 * afterwards.
 */
#include "LMREngine/Sequencer/KESequenceController.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/String.h"

namespace lumora {
namespace {

KESequenceController* instance = nullptr;
KESequenceController::TraceHook& traceHook() {
    static KESequenceController::TraceHook hook;
    return hook;
}

// A report may come from a worker thread, where nothing may be handed to the frame's pool: the
// notification holds the only reference.
void postKey(const std::string& name, const std::string& sequenceKey) {
    auto* key = new LMRString(sequenceKey);
    key->setAsString();
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, key);
    key->release();
}

// The result points into the payload and lives no longer than it does. A null payload or one of
// another type gives null, as dynamic_cast does.
const std::string* keyText(const engine::Object* payload) {
    const auto* text = dynamic_cast<const engine::String*>(payload);
    return text ? &text->text() : nullptr;
}

}  // namespace

void KESequenceController::SetTraceHook(TraceHook hook) {
    traceHook() = std::move(hook);
}

void KESequenceController::Trace(TracePoint point, const std::string& sequenceKey, int step) {
    // Calling an empty std::function throws, so an unset hook is tested for first.
    if (traceHook()) {
        traceHook()(point, sequenceKey, step);
    }
}

KESequenceController* KESequenceController::GetInstance() {
    if (!instance) {
        instance = new KESequenceController();
    }
    return instance;
}

void KESequenceController::PurgeKESequenceController() {
    KESequenceController* controller = instance;
    if (!controller) {
        return;
    }
    // Cleared before the teardown, so that a GetInstance call from here on makes a new controller
    // instead of returning the one being emptied.
    instance = nullptr;
    // Emptied now rather than in the destructor: a handler running while the controller is purged
    // keeps it alive until it returns, and must then find nothing left to start.
    controller->clear();
    controller->release();
}

const std::string& KESequenceController::ProcessCompletedEvent() {
    static const std::string name = "KESequenceController::ProcessCompleted";
    return name;
}

const std::string& KESequenceController::ProcessFailedEvent() {
    static const std::string name = "KESequenceController::ProcessFailed";
    return name;
}

KESequenceController::KESequenceController()
    : groupDictionary_(new engine::Dictionary()), processDictionary_(new engine::Dictionary()) {
    LMRNotificationCenter* centre = LMRNotificationCenter::sharedNotificationCenter();
    // ProcessCompleted and ProcessFailed are overloaded; the casts pick the versions that take the
    // payload. The string versions post the notification and would not fit as observers.
    centre->addObserver(
        this,
        static_cast<void (KESequenceController::*)(engine::Object*)>(&KESequenceController::ProcessCompleted),
        ProcessCompletedEvent());
    centre->addObserver(
        this,
        static_cast<void (KESequenceController::*)(engine::Object*)>(&KESequenceController::ProcessFailed),
        ProcessFailedEvent());
}

KESequenceController::~KESequenceController() {
    clear();
    groupDictionary_->release();
    // Released through the setter because this dictionary, unlike the group one, can be replaced
    // or set to null from outside.
    setProcessDictionary(nullptr);
}

void KESequenceController::clear() {
    LMRNotificationCenter* centre = LMRNotificationCenter::sharedNotificationCenter();
    centre->removeObserver(this, ProcessCompletedEvent());
    centre->removeObserver(this, ProcessFailedEvent());
    groupDictionary_->removeAllObjects();
    if (processDictionary_) {
        processDictionary_->removeAllObjects();
    }
}

void KESequenceController::setProcessDictionary(engine::Dictionary* dictionary) {
    engine::assignRetained(processDictionary_, dictionary);
}

// The pointer is borrowed from the dictionary and is null for an unknown key. The cast is
// unchecked, so a dictionary passed to the setter must hold nothing but KESequencesWrapper
// objects.
KESequencesWrapper* KESequenceController::sequenceFor(const std::string& sequenceKey) const {
    return processDictionary_
               ? static_cast<KESequencesWrapper*>(processDictionary_->objectForKey(sequenceKey))
               : nullptr;
}

KEParallelSequencesWrapper* KESequenceController::groupFor(const std::string& groupKey) const {
    return static_cast<KEParallelSequencesWrapper*>(groupDictionary_->objectForKey(groupKey));
}

void KESequenceController::AddToSequencer(engine::Object* target, LMRNotificationCallback startCallback,
                                          LMRNotificationCallback completedCallback,
                                          const std::string& sequenceKey, const std::string& groupKey) {
    if (!processDictionary_) {
        return;
    }
    KESequencesWrapper* sequence = sequenceFor(sequenceKey);
    if (!sequence) {
        sequence = new KESequencesWrapper();
        processDictionary_->setObject(sequence, sequenceKey);
        // The dictionary now holds the queue, so the local pointer stays usable as long as the
        // entry does.
        sequence->release();
        // The group key counts only when the queue is made. Adding a step to an existing queue
        // with another group key leaves the queue where it is.
        if (!groupKey.empty()) {
            sequence->setParallelSequencerKey(groupKey);
            KEParallelSequencesWrapper* group = groupFor(groupKey);
            if (!group) {
                group = new KEParallelSequencesWrapper();
                groupDictionary_->setObject(group, groupKey);
                group->release();
            }
            group->AddSequence(sequence);
        }
    }
    auto* process = new KESequencedProcess(target, startCallback, completedCallback, sequenceKey);
    sequence->AddProcess(process);
    // Read after AddProcess, so the first step gets 1. Finished steps stay in the count: a step
    // added after two others gets 3 even if both are done.
    process->setStepNumber(static_cast<int>(sequence->StepsAdded()));
    process->release();
}

void KESequenceController::StartKESequencedProcess(const std::string& sequenceKey) {
    if (KESequencesWrapper* sequence = sequenceFor(sequenceKey)) {
        // The mark stays on the queue, which lets later completions start the following steps
        // through RestartKESequencedProcess.
        sequence->CanStartProcess();
        sequence->StartWrapperProcess();
    }
}

void KESequenceController::RestartKESequencedProcess(const std::string& sequenceKey) {
    if (KESequencesWrapper* sequence = sequenceFor(sequenceKey)) {
        sequence->StartWrapperProcess();
    }
}

void KESequenceController::PauseSequencer(const std::string& sequenceKey) {
    if (KESequencesWrapper* sequence = sequenceFor(sequenceKey)) {
        sequence->setPaused(true);
    }
}

void KESequenceController::ResumeSequencer(const std::string& sequenceKey) {
    if (KESequencesWrapper* sequence = sequenceFor(sequenceKey)) {
        // A completion that arrives during the pause still removes its step and runs the completed
        // callback, but the next step is not started. After resuming, a start or restart call is
        // needed to set it going.
        sequence->setPaused(false);
    }
}

void KESequenceController::SuspendSequencer(const std::string& sequenceKey) {
    if (KESequencesWrapper* sequence = sequenceFor(sequenceKey)) {
        // Its group may still hold it: emptied, it no longer keeps the group from completing.
        sequence->RemoveAllProcesses();
        processDictionary_->removeObjectForKey(sequenceKey);
    }
}

bool KESequenceController::HaveSequence(const std::string& sequenceKey) const {
    const KESequencesWrapper* sequence = sequenceFor(sequenceKey);
    return sequence && sequence->HaveProcess();
}

float KESequenceController::GetProgress(const std::string& sequenceKey) const {
    const KESequencesWrapper* sequence = sequenceFor(sequenceKey);
    // A finished queue is removed from the dictionary, so a missing one reads as complete rather
    // than as 0.
    return sequence ? sequence->GetProgress() : 1.0f;
}

float KESequenceController::GetProgressForParallelProcess(const std::string& groupKey) const {
    const KEParallelSequencesWrapper* group = groupFor(groupKey);
    return group ? group->GetProgress() : 1.0f;
}

void KESequenceController::StartKESequencedParallelProcess(const std::string& groupKey,
                                                           const std::string& completionNotification) {
    KEParallelSequencesWrapper* group = groupFor(groupKey);
    if (!group) {
        return;
    }
    // A start callback may purge the controller, which drops the dictionary's reference while the
    // group is still walking its queues.
    group->retain();
    group->StartParallelProcess(completionNotification);
    group->release();
}

void KESequenceController::ProcessCompleted(const std::string& sequenceKey) {
    postKey(ProcessCompletedEvent(), sequenceKey);
}

void KESequenceController::ProcessFailed(const std::string& sequenceKey) {
    postKey(ProcessFailedEvent(), sequenceKey);
}

// Finishes the current step, then decides by what is left. In a queue of two steps the first
// report removes step 1, runs its completed callback and starts step 2; the second leaves the
// queue empty, so its group is checked and the queue dropped.
void KESequenceController::ProcessCompleted(engine::Object* payload) {
    const std::string* text = keyText(payload);
    if (!text) {
        return;
    }
    const std::string key = *text;
    KESequencesWrapper* sequence = sequenceFor(key);
    if (!sequence) {
        return;
    }
    // The completed callback may suspend the queue, add to it or purge this controller.
    retain();
    sequence->CompletedWrapperProcess();
    // The old pointer may be stale after the callback. A suspended queue or a purged controller
    // gives null here and nothing more happens; a step added by the callback makes the queue
    // non-empty and is started below.
    sequence = sequenceFor(key);
    if (sequence && !sequence->HaveProcess()) {
        const std::string groupKey = sequence->getParallelSequencerKey();
        if (!groupKey.empty()) {
            KEParallelSequencesWrapper* group = groupFor(groupKey);
            if (group && group->CheckAndNotifyParallelProcessingCompleted()) {
                // Dropped once its notice is posted, so that a later queue with the same group key
                // builds a new group.
                groupDictionary_->removeObjectForKey(groupKey);
            }
        }
        // The next step added under this key makes a new queue, which must be started again.
        SuspendSequencer(key);
    } else if (sequence) {
        RestartKESequencedProcess(key);
    }
    release();
}

void KESequenceController::ProcessFailed(engine::Object* payload) {
    if (const std::string* text = keyText(payload)) {
        const std::string key = *text;
        retain();
        // The failed step was not removed, so it is still the current one and this start counts
        // against its limit.
        RestartKESequencedProcess(key);
        release();
    }
}

}  // namespace lumora
