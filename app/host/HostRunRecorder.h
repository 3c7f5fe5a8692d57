#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace lumora {
class LMRGameScreen;
}

namespace host {

// What a run of the host writes down for tests and measurements: the screen log (one line per
// change of the top screen), the frame that ends the run once a named screen is on top, and the
// start-up report (wall time and frame of the launch, of each loading step's start and end, of
// each loading transition, of the splash's hand-over, of the loading bar's holds and of the named
// screen's first frame).
// Looks at the screen stack and the transition once a frame, after the frame is drawn; writes
// to disk only when the top screen changes and at the end.
class HostRunRecorder {
public:
    HostRunRecorder(std::string screenLogFile, std::string untilScreen, std::string reportFile);
    ~HostRunRecorder();
    HostRunRecorder(const HostRunRecorder&) = delete;
    HostRunRecorder& operator=(const HostRunRecorder&) = delete;

    // False (and why) when the screen log cannot be written.
    bool open(std::string& error);

    // Answers the loading bar's shown and target percent when the screen is the game's loading
    // screen (the host does not know the game's classes).
    using BarProbe = std::function<bool(const lumora::LMRGameScreen* screen, float& shown, float& target)>;
    void setBarProbe(BarProbe probe) { barProbe_ = std::move(probe); }

    // The class name of a screen without its namespaces ("SplashScreen").
    static std::string screenName(const lumora::LMRGameScreen* screen);

    // Just before and after the application's launch.
    void launching();
    void launched();
    // The frame about to run (the loading steps' trace reads it).
    void beginFrame(std::uint64_t frame) { frame_ = frame; }
    // After frame N was drawn. True once the run should end: the named screen was on top.
    bool frameDrawn(std::uint64_t frame);
    // Writes the report (when asked for); false when it cannot be written.
    bool finish(std::uint64_t frames, std::string& error);

private:
    struct Mark {
        std::string kind;  // "launch", "step", "transition", "screen", "handover", "bar", "first-frame"
        std::string what;
        std::string point;  // "start" / "end" where there is one
        std::uint64_t frame;
        double ms;  // wall milliseconds since the host began the launch
    };
    void mark(const std::string& kind, const std::string& what, const std::string& point);
    double wallMs() const;
    void watchBar(const lumora::LMRGameScreen* top);

    std::string screenLogFile_;
    std::string untilScreen_;
    std::string reportFile_;
    std::ofstream screenLog_;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t frame_ = 0;
    const lumora::LMRGameScreen* top_ = nullptr;
    std::string topName_;
    bool transitionRunning_ = false;
    bool handedOver_ = false;
    bool untilReached_ = false;
    BarProbe barProbe_;
    bool barHeld_ = false;
    std::vector<Mark> marks_;
};

}  // namespace host
