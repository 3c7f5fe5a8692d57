// The sequence controller on the real notification centre, frame by frame: scripted steps report
// from their start callbacks, scripted operations run between frames, and each frame writes down
// the callbacks, the start-limit notices and the progress of the queue under test.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"

namespace {

using lumora::KESequenceController;
using lumora::KESequencedProcess;
using lumora::KESequencesWrapper;

// Asked for afresh at each use, because scripts purge the controller in the middle of a test and a
// kept pointer would not survive that.
KESequenceController* controller() {
    return KESequenceController::GetInstance();
}

// Three significant digits hide float rounding: a third prints as "0.333", three quarters as
// "0.75" and one as "1".
std::string progressText(float progress) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", progress);
    return text;
}

// Step and Script refer to each other, so Step's callbacks are defined below, after Script is
// complete.
class Script;

// One step's target. Its start callback writes "start NAME(retry count)" and then does what the
// script says for that start: 'D' reports done, 'F' failed, 'S' suspends its own queue, 'P' purges
// the controller, anything else (or nothing) waits. Its completed callback writes "done NAME"
// and then runs the script's hook for the step.
class Step : public engine::Object {
public:
    Step(Script* script, std::string name, std::string key, std::string reactions)
        : script_(script), name_(std::move(name)), key_(std::move(key)), reactions_(std::move(reactions)) {}

    void Start(engine::Object*);
    void Completed(engine::Object*);

    const std::string& name() const { return name_; }
    const std::string& key() const { return key_; }

private:
    Script* script_;
    std::string name_;
    std::string key_;
    std::string reactions_;
    // Counts starts over the step's whole life and indexes reactions_. The controller's retry
    // count goes back to 1 after a new failure report, but this one goes on, so "FFFFFF" covers
    // two rounds of three starts.
    std::size_t starts_ = 0;
};

// Drives one test: owns the steps, runs the operations set for each frame and gathers what the
// callbacks write until line() takes it. It also listens for the start-limit notice.
class Script : public engine::Object {
public:
    Script() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
            this, &Script::Notice, KESequencedProcess::RetryCountExceededEvent());
    }
    // The observer goes first, then the steps, each losing the reference that add() kept from new.
    ~Script() override {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
            this, KESequencedProcess::RetryCountExceededEvent());
        for (Step* step : steps_) step->release();
    }

    // Adds step NAME to the key; its reactions as Step says.
    Step* add(const std::string& key, const std::string& name, const std::string& reactions = "",
              const std::string& group = std::string()) {
        // The script keeps its own reference, so a step stays alive when its callback suspends the
        // queue or purges the controller that was running it.
        auto* step = new Step(this, name, key, reactions);
        steps_.push_back(step);
        controller()->AddToSequencer(step, &Step::Start, &Step::Completed, key, group);
        return step;
    }

    // One operation: "done K", "fail K", "pause K", "resume K", "suspend K", "purge", "add K NAME REACTIONS".
    void run(const std::string& operation) {
        std::istringstream words(operation);
        std::string verb, key, name, reactions;
        // Words that are absent stay empty, so "purge" needs no key and "add A c" makes a step
        // that waits. The reactions are one word without spaces.
        words >> verb >> key >> name >> reactions;
        if (verb == "done")
            controller()->ProcessCompleted(key);
        else if (verb == "fail")
            controller()->ProcessFailed(key);
        else if (verb == "pause")
            controller()->PauseSequencer(key);
        else if (verb == "resume")
            controller()->ResumeSequencer(key);
        else if (verb == "suspend")
            controller()->SuspendSequencer(key);
        else if (verb == "purge")
            KESequenceController::PurgeKESequenceController();
        else if (verb == "add")
            add(key, name, reactions);
        else
            ADD_FAILURE() << "unknown operation " << operation;
    }

    // Frame n: the operations for it, then the delivery, then the frame's objects go.
    void frame() {
        // Counted up first, so operations listed under 1 belong to the first frame after the
        // start, and frame 0 is the start itself.
        ++frame_;
        // Run before the delivery, so a report made by an operation takes effect in this same
        // frame. A report made inside a callback shows one frame later.
        for (const std::string& operation : operations[frame_]) run(operation);
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        engine::AutoreleasePool::instance().drain();
    }

    void write(const std::string& entry) { events_.push_back(entry); }
    // The object sent with the notice must be an engine::String: the queue's key for the start
    // limit, the group's name in the group tests.
    void Notice(engine::Object* key) { write("notice " + static_cast<engine::String*>(key)->text()); }

    // "F: events, ... | progress" for the frame just run, and a new list for the next.
    std::string line(const std::string& key) {
        // Each event adds a space, its text and a comma, and the last comma is cut off. Without
        // events there is no comma and the cut would take the colon, hence the check. Two events
        // in frame 4 give "4: x, y | 0.5", none give "4: | 0.5".
        std::string text = std::to_string(frame_) + ":";
        for (const std::string& event : events_) text += " " + event + ",";
        if (!events_.empty())
            text.pop_back();
        events_.clear();
        // The progress is read when line() is called, not when the events happened, so call it
        // right after the frame.
        return text + " | " + progressText(controller()->GetProgress(key));
    }

    std::map<int, std::vector<std::string>> operations;  // by frame
    std::map<std::string, std::string> completedHooks;   // by step name: operations, ';' between
    int frame_ = 0;

private:
    std::vector<Step*> steps_;
    std::vector<std::string> events_;
};

void Step::Start(engine::Object*) {
    // The queue is looked up by key because the callback is not told which one it belongs to.
    // Should the key or its current step be gone, the text shows -1 and the test fails on that and
    // not on a null pointer.
    const KESequencesWrapper* queue =
        static_cast<KESequencesWrapper*>(controller()->getProcessDictionary()->objectForKey(key_));
    // The count already includes the start in progress: the first start writes 1.
    const int retry = queue && queue->CurrentProcess() ? queue->CurrentProcess()->getRetryCount() : -1;
    script_->write("start " + name_ + "(" + std::to_string(retry) + ")");
    // Starts beyond the end of the reactions get '.', which falls to the default case and waits.
    const char reaction = starts_ < reactions_.size() ? reactions_[starts_] : '.';
    ++starts_;
    // These calls are made while the controller is still inside its own start of this step, so the
    // cases also check that it copes with losing its queue, or itself, during the callback.
    switch (reaction) {
        case 'D':
            controller()->ProcessCompleted(key_);
            break;
        case 'F':
            controller()->ProcessFailed(key_);
            break;
        case 'S':
            controller()->SuspendSequencer(key_);
            break;
        case 'P':
            KESequenceController::PurgeKESequenceController();
            break;
        default:
            break;
    }
}

// The entry is written before the hook runs, so "done" comes ahead of whatever the hook causes.
// The hook runs inside the controller's completed callback; "suspend A;add A n D" runs as two
// operations in that order.
void Step::Completed(engine::Object*) {
    script_->write("done " + name_);
    std::istringstream hooks(script_->completedHooks[name_]);
    for (std::string operation; std::getline(hooks, operation, ';');) script_->run(operation);
}

// One case of the table. The number of lines sets how long it runs: six lines mean the start and
// five frames.
struct ScriptRow {
    const char* name;
    // Steps of queue "A" in order: name and reactions.
    std::vector<std::pair<std::string, std::string>> steps;
    std::map<int, std::vector<std::string>> operations;
    std::map<std::string, std::string> completedHooks;
    // Frame 0 is the start; then one line per frame.
    std::vector<std::string> lines;
};

// Each test starts and ends with an empty controller.
struct FreshController {
    // Purging at both ends keeps out what an earlier test left in the singleton and leaves nothing
    // for the next.
    FreshController() { KESequenceController::PurgeKESequenceController(); }
    ~FreshController() { KESequenceController::PurgeKESequenceController(); }
};

class SequenceScripts : public testing::TestWithParam<ScriptRow> {
    FreshController fresh_;
};

TEST_P(SequenceScripts, CallbacksNoticesAndProgressFrameByFrame) {
    const ScriptRow& row = GetParam();
    // Created with new and given back by release() at the end, as the engine's objects are
    // reference counted.
    auto* script = new Script();
    script->operations = row.operations;
    script->completedHooks = row.completedHooks;
    // An unknown key counts as finished. In the rows, "1" can therefore mean a queue that ran to
    // its end or one that was suspended or purged.
    EXPECT_EQ(progressText(controller()->GetProgress("A")), "1") << "a key never added";
    for (const auto& [name, reactions] : row.steps) script->add("A", name, reactions);
    controller()->StartKESequencedProcess("A");
    std::vector<std::string> lines = {script->line("A")};
    while (lines.size() < row.lines.size()) {
        script->frame();
        lines.push_back(script->line("A"));
    }
    // The whole history is compared at once, so a failure shows each frame and not just the first
    // difference.
    EXPECT_EQ(lines, row.lines);
    script->release();
}

// Reading the rows: a reaction shows up one frame after its start, and an operation within its own
// frame. In the first row "a" fails at each start, so it starts in frames 0, 1 and 2, frame 3
// starts nothing more, and the notice is delivered in frame 4. "fail A" in frame 5 then begins a
// new round with count 1. Progress is the share of completed steps, so one of three gives 0.333,
// and steps added later enlarge the total.
INSTANTIATE_TEST_SUITE_P(
    Rows, SequenceScripts,
    testing::Values(
        ScriptRow{
            "ThreeStartsThenOneNoticeAndThreeMoreAfterAFailureReport",
            {{"a", "FFFFFF"}, {"b", ""}},
            {{5, {"fail A"}}},
            {},
            {"0: start a(1) | 0", "1: start a(2) | 0", "2: start a(3) | 0", "3: | 0", "4: notice A | 0",
             "5: start a(1) | 0", "6: start a(2) | 0", "7: start a(3) | 0", "8: | 0", "9: notice A | 0"}},
        ScriptRow{"CompletionAtTheSecondStartLeavesTheNextStepsCountAlone",
                  {{"a", "FD"}, {"b", "D"}, {"c", ""}},
                  {},
                  {},
                  {"0: start a(1) | 0", "1: start a(2) | 0", "2: done a, start b(1) | 0.333",
                   "3: done b, start c(1) | 0.667", "4: | 0.667"}},
        ScriptRow{"APausedCompletionRunsOnlyTheCompletedCallbackAndResumeThenFailureStartsTheNext",
                  {{"a", ""}, {"b", "D"}},
                  {{1, {"pause A", "done A"}}, {3, {"resume A"}}, {4, {"fail A"}}},
                  {},
                  {"0: start a(1) | 0", "1: done a | 0.5", "2: | 0.5", "3: | 0.5", "4: start b(1) | 0.5",
                   "5: done b | 1"}},
        ScriptRow{"ResumeThenCompletionFinishesAStepThatNeverStarted",
                  {{"a", ""}, {"b", ""}, {"c", ""}},
                  {{1, {"pause A", "done A"}}, {2, {"resume A", "done A"}}},
                  {},
                  {"0: start a(1) | 0", "1: done a | 0.333", "2: done b, start c(1) | 0.667", "3: | 0.667"}},
        ScriptRow{"AFailureReportWhilePausedStartsNothing",
                  {{"a", "F"}},
                  {{1, {"pause A"}}},
                  {},
                  {"0: start a(1) | 0", "1: | 0", "2: | 0"}},
        ScriptRow{"StepsAddedToARunningQueueRunBehindAndTwoReportsFinishTwoSteps",
                  {{"a", ""}, {"b", ""}},
                  {{1, {"add A c D"}}, {2, {"done A", "done A"}}},
                  {},
                  {"0: start a(1) | 0", "1: | 0", "2: done a, start b(1), done b, start c(1) | 0.667",
                   "3: done c | 1"}},
        ScriptRow{"SuspendSilencesLaterReports",
                  {{"a", ""}, {"b", "D"}},
                  {{1, {"suspend A"}}, {2, {"done A", "fail A"}}},
                  {},
                  {"0: start a(1) | 0", "1: | 1", "2: | 1"}},
        ScriptRow{"PurgeSilencesLaterReports",
                  {{"a", ""}, {"b", "D"}},
                  {{1, {"purge"}}, {2, {"done A", "fail A"}}},
                  {},
                  {"0: start a(1) | 0", "1: | 1", "2: | 1"}},
        ScriptRow{"ACompletedCallbackAppendingToItsOwnKeyKeepsTheQueueGoing",
                  {{"a", "D"}},
                  {},
                  {{"a", "add A z D"}},
                  {"0: start a(1) | 0", "1: done a, start z(1) | 0.5", "2: done z | 1", "3: | 1"}},
        ScriptRow{"ACompletedCallbackThatSuspendsItsQueueEndsIt",
                  {{"a", "D"}, {"b", "D"}},
                  {{2, {"done A"}}},
                  {{"a", "suspend A"}},
                  {"0: start a(1) | 0", "1: done a | 1", "2: | 1"}},
        ScriptRow{"ACompletedCallbackThatSuspendsAndRefillsItsKeyLeavesTheNewQueueUnstarted",
                  {{"a", "D"}, {"b", "D"}},
                  {{2, {"fail A"}}},
                  {{"a", "suspend A;add A n D"}},
                  {"0: start a(1) | 0", "1: done a | 0", "2: | 0"}},
        ScriptRow{"ACompletedCallbackThatPurgesTheController",
                  {{"a", "D"}, {"b", "D"}},
                  {{2, {"done A"}}},
                  {{"a", "purge"}},
                  {"0: start a(1) | 0", "1: done a | 1", "2: | 1"}},
        ScriptRow{"AStartCallbackThatSuspendsItsQueue",
                  {{"a", "FS"}, {"b", "D"}},
                  {{2, {"done A"}}},
                  {},
                  {"0: start a(1) | 0", "1: start a(2) | 1", "2: | 1"}},
        ScriptRow{"AStartCallbackThatPurgesTheController",
                  {{"a", "FP"}, {"b", "D"}},
                  {{2, {"done A", "fail A"}}},
                  {},
                  {"0: start a(1) | 0", "1: start a(2) | 1", "2: | 1"}}),
    [](const testing::TestParamInfo<ScriptRow>& info) { return std::string(info.param.name); });

// Gives the tests below an empty controller before and after, with the steps written out in code
// where the table has no room for them.
class SequenceController : public testing::Test {
    FreshController fresh_;
};

TEST_F(SequenceController, TwentyThreeStepsThatReportAtOnceTakeTwentyThreeFrames) {
    auto* script = new Script();
    for (int i = 1; i <= 23; ++i) script->add("A", "s" + std::to_string(i), "D");
    controller()->StartKESequencedProcess("A");
    EXPECT_EQ(script->line("A"), "0: start s1(1) | 0");
    // Frame i delivers the report of step i and starts step i + 1 in the same delivery, so 23
    // steps need 23 frames. The last has no successor and is checked after the loop.
    for (int i = 1; i < 23; ++i) {
        script->frame();
        // The expected progress is one minus the share still waiting: after frame 1 that is 1 -
        // 22/23, printed as 0.0435.
        EXPECT_EQ(script->line("A"), std::to_string(i) + ": done s" + std::to_string(i) + ", start s" +
                                         std::to_string(i + 1) + "(1) | " +
                                         progressText(1.0f - static_cast<float>(23 - i) / 23.0f));
        EXPECT_TRUE(controller()->HaveSequence("A"));
    }
    script->frame();
    EXPECT_EQ(script->line("A"), "23: done s23 | 1");
    // A queue is removed as soon as its last step completes, so the key is unknown again.
    EXPECT_FALSE(controller()->HaveSequence("A"));
    script->release();
}

TEST_F(SequenceController, AQueueNeverStartedStartsNothingAndAPurgedControllerComesBackEmpty) {
    auto* script = new Script();
    script->add("A", "a", "D");
    script->add("A", "b", "D");
    // Neither a restart nor a failure report counts as the first start; the frame after them is
    // empty and the progress stays at 0.
    controller()->RestartKESequencedProcess("A");
    controller()->ProcessFailed("A");
    script->frame();
    EXPECT_EQ(script->line("A"), "1: | 0");
    // The completion finishes "a" and moves on to "b" without starting it, so one step remains and
    // the queue is still there.
    controller()->ProcessCompleted("A");
    script->frame();
    EXPECT_EQ(script->line("A"), "2: done a | 0.5") << "a completion finishes even an unstarted step";
    EXPECT_TRUE(controller()->HaveSequence("A"));

    // The next controller() call works on a controller with no queues, so the old key is unknown
    // and the dictionary is empty.
    KESequenceController::PurgeKESequenceController();
    EXPECT_FALSE(controller()->HaveSequence("A"));
    EXPECT_EQ(controller()->getProcessDictionary()->count(), 0u);
    script->release();
}

// The trace sees every start attempt (a retry again) and each completion, numbered by the step's
// place in its own queue, interleaved with the callbacks it precedes; the hook removed, it sees
// nothing more.
TEST_F(SequenceController, TheTraceHookSeesEachStartAttemptAndCompletionByQueueAndStep) {
    auto* script = new Script();
    // "a" and "b" go to queue A with B's step added between them. The trace still calls them A1
    // and A2, as the number counts places within a queue.
    script->add("A", "a", "FD");
    script->add("B", "x", "D");
    script->add("A", "b", "D");
    std::vector<std::string> trace;
    // The hook is static while trace is a local taken by reference, so it has to be removed before
    // the test ends, as is done further down.
    KESequenceController::SetTraceHook([&trace](KESequenceController::TracePoint point,
                                                const std::string& key, int step) {
        trace.push_back(std::string(point == KESequenceController::TracePoint::Start ? "start " : "end ") +
                        key + std::to_string(step));
    });
    controller()->StartKESequencedProcess("A");
    controller()->StartKESequencedProcess("B");
    // Delivers the first two reports: the failure of "a" starts it again as A1, and "x" completes
    // as B1. The next frame completes "a" and starts "b".
    script->frame();
    script->frame();
    // "b" completes in the frame after this. The trace has no "end A2", yet the queue is gone, so
    // the step ran without the hook.
    KESequenceController::SetTraceHook({});
    script->frame();
    EXPECT_EQ(trace,
              (std::vector<std::string>{"start A1", "start B1", "start A1", "end B1", "end A1", "start A2"}));
    EXPECT_FALSE(controller()->HaveSequence("A"));
    script->release();
}

// Queues in group "G", whose completion notice "G done" is written down as "notice G".
class ParallelGroups : public SequenceController {
protected:
    void SetUp() override {
        script_ = new Script();
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(script_, &Script::Notice,
                                                                               "G done", groupName_);
    }
    void TearDown() override {
        // The observer is removed before the script and the name are released, so the centre is
        // left with no entry that refers to them.
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(script_, "G done");
        script_->release();
        groupName_->release();
    }
    // The frame's line with the progress of "A", then of "B" and of the group.
    std::string groupLine() {
        // Events of all the steps stand in the first part, whichever queue they belong to, since
        // the script keeps one list. B and the group add just their progress.
        return script_->line("A") + " | B " + progressText(controller()->GetProgress("B")) + " | G " +
               progressText(controller()->GetProgressForParallelProcess("G"));
    }

    Script* script_ = nullptr;
    engine::String* groupName_ = new engine::String("G");
};

TEST_F(ParallelGroups, TheCompletionNoticeComesOnceWhenBothQueuesAreEmptyAndTheGroupGoes) {
    script_->add("A", "a1", "D", "G");
    script_->add("B", "b1", "D", "G");
    script_->add("A", "a2", "D", "H");  // an existing queue keeps its group
    // "H" has no queue of its own, because "a2" joined the existing queue A and that belongs to
    // "G".
    controller()->StartKESequencedParallelProcess("H", "G done");
    controller()->StartKESequencedParallelProcess("no group", "G done");
    EXPECT_EQ(groupLine(), "0: | 0 | B 0 | G 0") << "a key without a group starts nothing";
    controller()->StartKESequencedParallelProcess("G", "G done");
    EXPECT_EQ(groupLine(), "0: start a1(1), start b1(1) | 0 | B 0 | G 0");
    script_->frame();
    // The group's progress is the mean of its queues, not the share of its steps: A at 0.5 and B
    // at 1 give 0.75, where two of three steps would give 0.667.
    EXPECT_EQ(groupLine(), "1: done a1, start a2(1), done b1 | 0.5 | B 1 | G 0.75");
    script_->frame();
    EXPECT_EQ(groupLine(), "2: done a2 | 1 | B 1 | G 1");
    script_->frame();
    // The last step completed in frame 2; the notice is fired then and delivered one frame later.
    EXPECT_EQ(groupLine(), "3: notice G | 1 | B 1 | G 1");
    controller()->StartKESequencedParallelProcess("G", "G done");
    // The line covers frames 4 to 6 together, since the event list is cleared when it is written
    // and not at each frame. A second notice in one of them would show.
    for (int i = 0; i < 3; ++i) script_->frame();
    EXPECT_EQ(groupLine(), "6: | 1 | B 1 | G 1") << "the group is gone";
}

TEST_F(ParallelGroups, AGroupStartNeverStartsAStepTwiceAndSkipsPausedQueues) {
    script_->add("A", "a1", "", "G");
    script_->add("B", "b1", "", "G");
    script_->add("C", "c1", "D", "G");
    // Paused before the group starts, so "c1" is passed over and can still have its first start
    // later.
    controller()->PauseSequencer("C");
    controller()->StartKESequencedParallelProcess("G", "G done");
    // Both waiting steps have already been started, so the repeated call adds no callback and no
    // retry.
    controller()->StartKESequencedParallelProcess("G", "G done");
    EXPECT_EQ(groupLine(), "0: start a1(1), start b1(1) | 0 | B 0 | G 0");
    // Later starts of the group's queues go the ordinary way, within the start limit.
    controller()->ProcessFailed("A");
    controller()->ProcessCompleted("B");
    controller()->ResumeSequencer("C");
    // On a queue that has not started yet, the failure report brings the first start, shown as
    // c1(1), while the same report on A gives a1(2).
    controller()->ProcessFailed("C");
    script_->frame();
    // A is at 0, B at 1 and C at 0, so the mean is 0.333.
    EXPECT_EQ(groupLine(), "1: start a1(2), done b1, start c1(1) | 0 | B 1 | G 0.333");
    // Suspending removes queue A, whose key then reads as 1. As "c1" completes in the same frame,
    // nothing holds the group any longer and its notice follows in frame 3.
    controller()->SuspendSequencer("A");
    script_->frame();
    EXPECT_EQ(groupLine(), "2: done c1 | 1 | B 1 | G 1");
    script_->frame();
    EXPECT_EQ(groupLine(), "3: notice G | 1 | B 1 | G 1")
        << "a suspended queue no longer holds its group back";
}

}  // namespace
