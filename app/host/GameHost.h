#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/host/HostOptions.h"
#include "app/host/HostRunRecorder.h"
#include "app/host/HostTestScreen.h"

namespace engine {
class Application;
class RenderContext;
class Scene;
class WindowContext;
}  // namespace engine

namespace desktop {
class DesktopJavaPart;
}

namespace host {

class HostScript;
class LayoutAudit;

// Starts the engine for the options given and runs the frame loop. Output goes to the given stream
// so tests can read it.
//
// Where a display exists it opens an SDL2 window (mouse as touch 0, Escape or Backspace as the
// back key, closing the window quits; the keys reach the framework through the desktop Java part's
// thread); with --headless, or when no window opens, it draws into a
// headless EGL surface with a fixed 1/60 s clock. The game's application object runs when one
// exists; otherwise the host's test scene is shown.
class GameHost {
public:
    explicit GameHost(HostOptions options) : options_(std::move(options)) {}

    // The scene shown when no application object exists (tests put a recording scene here).
    void setSceneFactory(std::function<engine::Scene*()> factory) { sceneFactory_ = std::move(factory); }
    // Runs when the framework's game layer enters the scene, in place of pushing the test screen:
    // tests push the screens under test there.
    void setStartHook(std::function<void()> hook) { startHook_ = std::move(hook); }
    // Runs after each frame has been drawn and presented, with the frame's number (from 1): a
    // benchmark times the frames of a real run through it.
    void setFrameHook(std::function<void(std::uint64_t)> hook) { frameHook_ = std::move(hook); }
    // From a frame hook: the next frame is written as NAME.png into the screenshots folder, as a
    // script's screenshot line would; and the run ends after the frame under way, as a quit would.
    // A test that drives the game by what is on screen picks its stops and its end this way.
    void screenshotNextFrame(std::string name) { requestedShots_.push_back(std::move(name)); }
    void stop() { stopRequested_ = true; }
    // Sets the test cheat a script's "cheat NAME" line names; false for a name it does not know.
    using CheatHook = std::function<bool(const std::string&)>;
    void setCheatHook(CheatHook hook) { cheatHook_ = std::move(hook); }

    // Makes the game's machine for --machine; without one (or when it returns null) the host's own
    // machine screen plays the folder.
    void setMachineFactory(MachineFactory factory) { machineFactory_ = std::move(factory); }

    // Reads the game's loading bar for the start-up report.
    void setLoadingBarProbe(HostRunRecorder::BarProbe probe) { barProbe_ = std::move(probe); }

    // The process's exit code.
    int run(std::ostream& out, std::ostream& err);

private:
    struct FrameLoopResult {
        std::uint64_t frames = 0;
        std::uint64_t screenshots = 0;
        // Asked for but not written (a folder that cannot be written): the run fails.
        std::uint64_t screenshotsFailed = 0;
    };
    // Frames until the count is reached, the script quits or the window closes. A null window
    // means headless: the clock advances 1/60 s per frame instead of waiting.
    FrameLoopResult runFrameLoop(engine::RenderContext& surface, engine::WindowContext* window,
                                 engine::Application& application, const HostScript& script,
                                 desktop::DesktopJavaPart& javaPart, HostRunRecorder& recorder,
                                 LayoutAudit* audit);

    HostOptions options_;
    std::function<engine::Scene*()> sceneFactory_;
    std::function<void()> startHook_;
    std::function<void(std::uint64_t)> frameHook_;
    std::vector<std::string> requestedShots_;
    bool stopRequested_ = false;
    CheatHook cheatHook_;
    MachineFactory machineFactory_;
    HostRunRecorder::BarProbe barProbe_;
    HostLauncher* launcher_ = nullptr;  // the application's, while it runs
    // Why the machine of --machine was refused; empty while it plays.
    std::string machineRefusal_;
};

}  // namespace host
