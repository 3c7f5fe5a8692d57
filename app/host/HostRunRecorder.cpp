/*
 * Watches a run from outside the game and turns what it sees into timed marks, a screen log and a
 * signal to stop. The host calls open first, brackets the launch with launching and launched, then
 * calls beginFrame and frameDrawn around a frame, and finish at the end. Steps reach the marks
 * through a trace hook on the sequence controller, the other changes by comparing a frame's state
 * with the one remembered from the frame before. Marks pile up in memory and are written as one
 * JSON file by finish.
 */
#include "app/host/HostRunRecorder.h"

#include <cxxabi.h>
#include <json/json.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/files/AtomicFile.h"

namespace host {

HostRunRecorder::HostRunRecorder(std::string screenLogFile, std::string untilScreen, std::string reportFile)
    : screenLogFile_(std::move(screenLogFile)),
      untilScreen_(std::move(untilScreen)),
      reportFile_(std::move(reportFile)),
      start_(std::chrono::steady_clock::now()) {}

// The hook's lambda holds this, so it must be gone before the recorder is. The test mirrors the
// one in open: a recorder without a report leaves the hook alone.
HostRunRecorder::~HostRunRecorder() {
    if (!reportFile_.empty()) {
        lumora::KESequenceController::SetTraceHook({});
    }
}

bool HostRunRecorder::open(std::string& error) {
    if (!screenLogFile_.empty()) {
        screenLog_.open(screenLogFile_, std::ios::binary | std::ios::trunc);
        if (!screenLog_) {
            error = "cannot write the screen log " + screenLogFile_;
            return false;
        }
    }
    // The trace costs a call per step only while a report is asked for.
    if (!reportFile_.empty()) {
        lumora::KESequenceController::SetTraceHook(
            [this](lumora::KESequenceController::TracePoint point, const std::string& key, int step) {
                mark("step", key + " " + std::to_string(step),
                     point == lumora::KESequenceController::TracePoint::Start ? "start" : "end");
            });
    }
    return true;
}

std::string HostRunRecorder::screenName(const lumora::LMRGameScreen* screen) {
    if (screen == nullptr) {
        return std::string();
    }
    int status = 0;
    const char* mangled = typeid(*screen).name();
    // __cxa_demangle returns a buffer from malloc, or null on failure, hence free as the deleter
    // and the fall-back to the raw name.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // In "game::SplashScreen" the last "::" is at 4, so the name starts at 6.
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

double HostRunRecorder::wallMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

// Does nothing without a report file, so callers need not ask, and a long run without a report
// gathers no marks.
void HostRunRecorder::mark(const std::string& kind, const std::string& what, const std::string& point) {
    if (!reportFile_.empty()) {
        marks_.push_back({kind, what, point, frame_, wallMs()});
    }
}

void HostRunRecorder::launching() {
    // Restarts the clock the constructor started, so that marks count from the launch and not from
    // the recorder's creation.
    start_ = std::chrono::steady_clock::now();
    mark("launch", "", "start");
}

void HostRunRecorder::launched() {
    mark("launch", "", "end");
}

// The transition is looked at before the top screen is updated, so topName_ still names the
// previous frame's top while the hand-over is decided.
bool HostRunRecorder::frameDrawn(std::uint64_t frame) {
    frame_ = frame;
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const lumora::LMRGameScreen* top =
        settings->screenManager != nullptr ? settings->screenManager->GetTopScreen() : nullptr;
    lumora::LMRLoadingScreen* transition = lumora::LMRLoadingScreen::GetInstance();
    const bool transitionRunning = transition->IsLoadingSomething();
    if (transitionRunning != transitionRunning_) {
        transitionRunning_ = transitionRunning;
        const std::string next = screenName(transition->nextScreen());
        mark("transition", next, transitionRunning ? "start" : "end");
        // The splash hands over by starting the transition to the loading.
        if (transitionRunning && !handedOver_ && topName_ == "SplashScreen") {
            handedOver_ = true;
            mark("handover", "SplashScreen", "");
        }
    }
    // An empty stack keeps the last known screen, so a gap before the same screen returns adds no
    // second line to the log.
    if (top != nullptr && top != top_) {
        top_ = top;
        topName_ = screenName(top);
        if (screenLog_.is_open()) {
            screenLog_ << frame << " " << topName_ << "\n";
            // Puts the line in the file at once, for a reader that follows the log while the game
            // runs.
            screenLog_.flush();
        }
        mark("screen", topName_, "");
    }
    watchBar(top);
    // The null test is needed because topName_ outlives an emptied stack. untilReached_ lets true
    // come back once only.
    if (!untilReached_ && !untilScreen_.empty() && top != nullptr && topName_ == untilScreen_) {
        untilReached_ = true;
        mark("first-frame", topName_, "");
        return true;
    }
    return false;
}

// The bar is held while it has caught up with the last progress report short of full: it waits on
// a step. Headless frames are not paced, so a measure needs the hold's wall time, not its frames.
void HostRunRecorder::watchBar(const lumora::LMRGameScreen* top) {
    if (reportFile_.empty() || !barProbe_) {
        return;
    }
    float shown = 0.0f;
    float target = 0.0f;
    // With 40 shown and a target of 35 the bar is held; at 35 and 35 it is not yet. A target of
    // 100 never counts as a hold.
    const bool held = top != nullptr && barProbe_(top, shown, target) && shown > target && target < 100.0f;
    if (held != barHeld_) {
        barHeld_ = held;
        mark("bar", "", held ? "held" : "moving");
    }
}

bool HostRunRecorder::finish(std::uint64_t frames, std::string& error) {
    if (reportFile_.empty()) {
        return true;
    }
    // Taken off before the marks are walked, so no further step can add to them.
    lumora::KESequenceController::SetTraceHook({});
    Json::Value report{Json::objectValue};
    report["frames"] = Json::UInt64(frames);
    report["wallMs"] = wallMs();
    // The launch on the machine's monotonic clock, so that a measuring parent can add the time
    // from its spawn of the program.
    report["steadyMsAtLaunch"] = std::chrono::duration<double, std::milli>(start_.time_since_epoch()).count();
    report["untilScreen"] = untilScreen_;
    report["untilReached"] = untilReached_;
    Json::Value& marks = report["marks"] = Json::Value{Json::arrayValue};
    for (const Mark& mark : marks_) {
        Json::Value entry{Json::objectValue};
        entry["kind"] = mark.kind;
        if (!mark.what.empty()) {
            entry["what"] = mark.what;
        }
        if (!mark.point.empty()) {
            entry["point"] = mark.point;
        }
        entry["frame"] = Json::UInt64(mark.frame);
        entry["ms"] = mark.ms;
        marks.append(entry);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    // A failed write leaves the marks in place and is reported through error.
    if (!engine::AtomicFile::writeWhole(reportFile_, Json::writeString(writer, report) + "\n")) {
        error = "cannot write the start-up report " + reportFile_;
        return false;
    }
    return true;
}

}  // namespace host
