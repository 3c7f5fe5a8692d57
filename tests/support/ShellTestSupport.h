#pragma once

// The shell's test harness, for the GL suite tests/shell/: the framework's game layer entered on a
// 960 x 640 headless surface with the shell fixtures and fonts as assets, a frame pump through the
// director, touches and the back key in window pixels, look-ups of display objects and label
// texts, the recording audio backend, the desktop Java part with its recording handlers, and
// scripted runs of the game host in this process with decoded screenshots. Header only: the suite
// links the game, the host and the desktop Java part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Display/DisplayContainer.h"
#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRGameScene.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Text/LMRTTFLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Tweens/LMRTweener.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopFacebookManager.h"
#include "app/host/GameHost.h"
#include "app/host/HostOptions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GLState.h"
#include "engine/scene/Director.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TrueTypeLabel.h"
#include "engine/textures/Image.h"
#include "game/analytics/AnalyticManager.h"
#include "game/competition/RuvirozuvJackpotManager.h"
#include "game/competition/TournamentsManager.h"
#include "game/shell/app/GlimmerhallApplication.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameUtils.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/loading/KENetworkManager.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/store/KEInAppManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/support/AnalyticsRecording.h"
#include "tests/support/CallJournal.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/HostShot.h"
#include "tests/support/JsonTestHelpers.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/TempDocuments.h"

namespace testing_support {

// The surface every shell test draws on: the design size, so one design point is two pixels.
constexpr int kShellWidth = 960;
constexpr int kShellHeight = 640;

inline std::vector<std::string> shellAssetFolders() {
    return {std::string(GLH_FIXTURES_DIR) + "/shell", GLH_SHELL_FONTS_DIR, GLH_SHELL_CLUB_DIR};
}

// The run's shell state back at its start: session state, the player record, the stand-ins and
// their journal, the social login, the connectivity poll, the addresses, the sheets, stored
// settings, the device switches, a paused frame loop or timer pool, and every tween.
inline void resetShellState() {
    testing_support::CallJournal::Clear();
    kestrane::KELoadingStub::GetInstance()->Reset();
    kestrane::KEUserDataManager::GetInstance()->Reset();
    kestrane::KEFacebookAdapter::GetInstance()->Reset();
    kestrane::KestraneRewardsClubManager::GetInstance()->Reset();
    desktop::DesktopFacebookManager::reset();
    kestrane::KENetworkManager::Reset();
    oxb::AnalyticManager::ResetForTesting();
    kestrane::KestraneAnalyticsManager::GetInstance()->ResetForTesting();
    oxb::TournamentsManager::GetInstance()->Reset();
    engine::Director::instance().resume();
    lumora::LMRTimerPool::GetTimerPool()->ResumeTimer();
    oxb::HUD::DropInstanceForTesting();
    oxb::GameUtils::DropInstanceForTesting();
    oxb::RuvirozuvJackpotManager::GetInstance()->ResetForTesting();
    lumora::ServerAddresses::Reset();
    kestrane::KEGameDataManager::GetInstance()->Reset();
    kestrane::KEInAppManager::DropInstanceForTesting();
    lumora::InAppHelper::DropInstanceForTesting();
    lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    desktop::DesktopDeviceUtils::reset();
    lumora::Tweener::RemoveAllTweens();
    lumora::LMRTweener::RemoveAllTweens();
}

// Sheets for the game-data manager, as the server sends them: {"name": [rows...]}.
inline void setShellSheets(const std::string& json) {
    kestrane::KEGameDataManager::GetInstance()->setGameData(parseObject(json));
}

// Whether the screen is on the stack.
inline bool isStacked(const lumora::LMRGameScreen* screen) {
    const lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    for (std::size_t i = 0; i < stack->GetScreenCount(); ++i) {
        if (stack->GetScreenAt(i) == screen) {
            return true;
        }
    }
    return false;
}

// A screen that fills the whole window with one colour: the game under a popup.
class ColourScreen : public lumora::LMRGameScreen {
public:
    ColourScreen(float r, float g, float b) : r_(r), g_(g), b_(b) {}
    void Draw() override {
        const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        const auto w = static_cast<float>(settings->windowWidth);
        const auto h = static_cast<float>(settings->windowHeight);
        const engine::Point fan[6] = {{w / 2, h / 2}, {0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
        lumora::GLUtils::DrawPolygon(fan, 6, r_, g_, b_, 1.0f, true);
    }

private:
    float r_, g_, b_;
};

// Window pixels (origin top left, as touches arrive) of a design point, for the 960 x 640 surface.
inline engine::Point windowPointOf(float designX, float designY) {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const float scale = settings->getResolutionHandler() * (settings->getIsHDDisplay() ? 2.0f : 1.0f);
    const float x = designX * scale + static_cast<float>(settings->getscreenWidthOffset());
    const float y = designY * scale + static_cast<float>(settings->getscreenHeightOffset());
    return {x, static_cast<float>(settings->windowHeight) - y};
}

// The first display child with that name, or null.
inline lumora::LMRBasicObject* childNamed(const lumora::DisplayContainer* container,
                                          const std::string& name) {
    for (std::size_t i = 0; i < container->displayChildCount(); ++i) {
        lumora::LMRBasicObject* child = container->displayChildAt(i);
        if (child->GetName() == name) {
            return child;
        }
    }
    return nullptr;
}

// The texts of the container's bitmap-font and TrueType labels, in display order.
inline std::vector<std::string> labelTexts(const lumora::DisplayContainer* container) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < container->displayChildCount(); ++i) {
        lumora::LMRBasicObject* child = container->displayChildAt(i);
        if (auto* bitmap = dynamic_cast<lumora::LMRBMFontLabel*>(child)) {
            texts.push_back(bitmap->getEngineLabel() ? bitmap->getEngineLabel()->string() : std::string());
        } else if (auto* trueType = dynamic_cast<lumora::LMRTTFLabel*>(child)) {
            texts.push_back(trueType->getText());
        }
    }
    return texts;
}

// The first bitmap-font label showing the text, or null.
inline lumora::LMRBMFontLabel* bitmapLabelWithText(const lumora::DisplayContainer* container,
                                                   const std::string& text) {
    for (std::size_t i = 0; i < container->displayChildCount(); ++i) {
        auto* label = dynamic_cast<lumora::LMRBMFontLabel*>(container->displayChildAt(i));
        if (label != nullptr && label->getEngineLabel() != nullptr &&
            label->getEngineLabel()->string() == text) {
            return label;
        }
    }
    return nullptr;
}

// How often the desktop Java part was asked for the quit dialog.
inline int quitAlerts() {
    int count = 0;
    for (const desktop::DesktopDeviceUtils::Call& call : desktop::DesktopDeviceUtils::calls()) {
        count += call.method == "ShowQuitAlert" ? 1 : 0;
    }
    return count;
}

// What the recording audio backend was asked ("playEffect popup.wav once").
inline engine::RecordingAudioBackend* recordingAudio() {
    return dynamic_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::instance().backend());
}
inline int soundCallCount(const std::string& call) {
    int count = 0;
    if (engine::RecordingAudioBackend* audio = recordingAudio()) {
        for (const std::string& line : audio->calls()) {
            count += line == call ? 1 : 0;
        }
    }
    return count;
}

// A shell test: fresh documents, the desktop Java part (device switches reset), the recording audio
// backend, the shell fixtures and fonts as assets, fresh shell state, and the framework's game layer
// entered on a 960 x 640 headless surface with an empty screen stack (a test of another root layer,
// or of the game's application, overrides enterScene).
class ShellTest : public DesktopFilesTest {
protected:
    ShellTest() = default;
    // Another surface size, for long frame-stepped runs that read no pixels back: the same frames,
    // updates and draw calls, with far fewer pixels for the software rasteriser to fill.
    ShellTest(int width, int height) : gl_{width, height} {}

    void SetUp() override {
        DesktopFilesTest::SetUp();
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        previousFolders_ = engine::FileUtils::assetFolders();
        engine::FileUtils::setAssetFolders(shellAssetFolders());
        engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingAudioBackend>());
        resetShellState();
        analytics_.emplace();
        ScreenStackScope::reset();
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        settings->ResetDisplayValuesForTesting();
        settings->SetLaunchFunc(nullptr, nullptr);
        enterScene();
    }
    virtual void enterScene() { enterLayer(new lumora::LMRGameLayer()); }
    // Runs a scene holding the root layer (taking over the reference) and enters it: the layer
    // fits the window.
    static void enterLayer(lumora::LMRGameLayer* layer) {
        auto* scene = new lumora::LMRGameScene(layer);
        ASSERT_TRUE(scene->init());
        layer->release();
        engine::Director::instance().runWithScene(scene);
        scene->release();
        frames(1);
    }
    void TearDown() override {
        engine::GLState::setDrawsEnabled(true);
        ScreenStackScope::reset();
        analytics_.reset();
        resetShellState();
        lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
        lumora::LMRTextureCache::GetInstance()->forceRemoveAllTextures();
        engine::Director::instance().end();
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        settings->rootLayer = nullptr;
        settings->ResetDisplayValuesForTesting();
        engine::AudioEngine::instance().setBackend(nullptr);
        engine::FileUtils::setAssetFolders(previousFolders_);
        DesktopFilesTest::TearDown();
    }

    static lumora::LMRScreenManager* stack() { return lumora::EngineUtils::GetInstance()->screenManager; }
    // Takes over the caller's reference, as the stack does; answers the screen.
    template <typename Screen>
    static Screen* push(Screen* screen) {
        stack()->AddScreen(screen);
        return screen;
    }

    // Whole frames through the director (notifications, tweens, the stack's update and drawing),
    // without reading the surface back.
    static void frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine::Director::instance().drawFrame();
        }
    }
    // Frames from here to the test's end draw nothing while every screen steps as in drawn ones
    // (their Draw still advances animations and counters): for long frame-stepped runs that read
    // no pixels back.
    static void withoutDraws() { engine::GLState::setDrawsEnabled(false); }
    void readBack() { gl_.readBack(); }
    // Of the last read-back, in window pixels from the top left.
    Rgba windowPixel(int x, int y) const { return gl_.pixel(x, kShellHeight - 1 - y); }
    Rgba designPixel(float x, float y) const {
        const engine::Point at = windowPointOf(x, y);
        return windowPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }

    // Touches and the back key as the host delivers them: window pixels from the top left, touch 0.
    static void touch(engine::TouchPhase phase, float x, float y) {
        const int id = 0;
        const engine::Point at{x, y};
        engine::Director::instance().touchDispatcher().handleTouches(phase, &id, &at, 1);
    }
    static void down(float x, float y) { touch(engine::TouchPhase::Began, x, y); }
    static void move(float x, float y) { touch(engine::TouchPhase::Moved, x, y); }
    static void up(float x, float y) { touch(engine::TouchPhase::Ended, x, y); }
    static void tapDesign(float x, float y) {
        const engine::Point at = windowPointOf(x, y);
        down(at.x, at.y);
        up(at.x, at.y);
    }
    // Reaches the top screen at the start of the next frame.
    static void backKey() { engine::Director::instance().touchDispatcher().handleBackKey(); }

    HeadlessGL gl_{kShellWidth, kShellHeight};
    // What the analytics clients received; every client is there from the start.
    std::optional<AnalyticsRecording> analytics_;

private:
    std::vector<std::string> previousFolders_;
};

// A scripted run of the game host in this process: headless at 960 x 640, the shell's test package
// as the app package (no asset folders), the start hook pushing the screens under test, a script of
// touches and keys, and screenshots every few frames (in a seeded run the only frames drawn). With
// GLH_SHELL_SHOTS set, the screenshots are also copied into that folder under the run's name, for looking at
// them.
class ShellHostRun {
public:
    explicit ShellHostRun(std::string name) : name_(std::move(name)) {}

    ShellHostRun& frames(int count) {
        frames_ = count;
        return *this;
    }
    ShellHostRun& screenshotEvery(int frames) {
        screenshotEvery_ = frames;
        return *this;
    }
    ShellHostRun& script(std::string text) {
        script_ = std::move(text);
        return *this;
    }
    ShellHostRun& start(std::function<void()> hook) {
        start_ = std::move(hook);
        return *this;
    }
    // Runs the game's application object, as the program does, instead of the start hook.
    ShellHostRun& game() {
        game_ = true;
        return *this;
    }
    // More of the host's command line ("--machine NAME", ...), and the game's machine factory.
    ShellHostRun& arguments(std::vector<std::string> extra) {
        arguments_ = std::move(extra);
        return *this;
    }
    // In step with the server, whose clock stands still where the game's starts (lockstepArguments).
    ShellHostRun& inStepWith(const LocalGameServer& server, long long at = kStillClock) {
        lockstep_ = lockstepArguments(server, at);
        return *this;
    }
    ShellHostRun& machineFactory(host::MachineFactory factory) {
        machineFactory_ = std::move(factory);
        return *this;
    }
    // Called after each frame with its number, to watch the game's state as it plays.
    ShellHostRun& frameHook(std::function<void(std::uint64_t)> hook) {
        frameHook_ = std::move(hook);
        return *this;
    }
    // Another app package than the shell's test package (the game's own, say).
    ShellHostRun& package(std::string path) {
        package_ = std::move(path);
        return *this;
    }
    // The same with the host, which the hook may ask for a named screenshot of the next frame or to
    // end the run.
    ShellHostRun& hostFrameHook(std::function<void(std::uint64_t, host::GameHost&)> hook) {
        hostFrameHook_ = std::move(hook);
        return *this;
    }
    // The run's documents folder, to fill before the run.
    const TempDocuments& documents() const { return documents_; }

    // The host's exit code; its output in output().
    int run() {
        documents_.write("script.txt", script_);
        std::vector<std::string> line = {"--headless",
                                         "--size",
                                         std::to_string(kShellWidth) + "x" + std::to_string(kShellHeight),
                                         "--frames",
                                         std::to_string(frames_),
                                         "--screenshot-every",
                                         std::to_string(screenshotEvery_),
                                         "--screenshots",
                                         documents_.file("shots"),
                                         "--script",
                                         documents_.file("script.txt"),
                                         "--documents",
                                         documents_.path()};
        // A seeded run waits for the server's answers each frame: there only the frames shot are
        // drawn, the others stepping the game as drawn ones do, for a fraction of the time. An
        // unseeded run's loading takes as many frames as the server's answers take time, and frames
        // drawn no more would outrun it.
        const bool seeded = !lockstep_.empty() ||
                            std::find(arguments_.begin(), arguments_.end(), "--seed") != arguments_.end();
        if (seeded)
            line.insert(line.end(), {"--draw-every", std::to_string(screenshotEvery_)});
        line.insert(line.end(), lockstep_.begin(), lockstep_.end());
        line.insert(line.end(), arguments_.begin(), arguments_.end());
        host::GameHost gameHost(host::HostOptions::parse(line));
        gameHost.setStartHook(start_);
        gameHost.setMachineFactory(machineFactory_);
        gameHost.setFrameHook([this, &gameHost](std::uint64_t frame) {
            if (frameHook_)
                frameHook_(frame);
            if (hostFrameHook_)
                hostFrameHook_(frame, gameHost);
        });
        std::unique_ptr<oxb::GlimmerhallApplication> application;
        if (game_) {
            application = std::make_unique<oxb::GlimmerhallApplication>();
        }
        const std::vector<std::string> folders = engine::FileUtils::assetFolders();
        const std::string package = engine::FileUtils::packagePath();
        engine::FileUtils::setAssetFolders({});
        engine::FileUtils::setPackagePath(package_);
        std::ostringstream out;
        std::ostringstream err;
        const int code = gameHost.run(out, err);
        application.reset();
        engine::FileUtils::setPackagePath(package);
        engine::FileUtils::setAssetFolders(folders);
        output_ = out.str() + err.str();
        if (const char* keep = std::getenv("GLH_SHELL_SHOTS")) {
            std::error_code failed;
            const std::filesystem::path target = std::filesystem::path(keep) / name_;
            std::filesystem::create_directories(target, failed);
            std::filesystem::copy(
                documents_.file("shots"), target,
                std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive,
                failed);
        }
        return code;
    }
    const std::string& output() const { return output_; }
    // A file the run left in its documents folder; empty when there is none.
    std::string document(const std::string& name) const { return documents_.read(name); }
    HostShot shot(int frame) const {
        char name[64];
        std::snprintf(name, sizeof name, "shots/frame_%06d.png", frame);
        return HostShot(documents_.file(name));
    }

private:
    std::string name_;
    TempDocuments documents_;
    int frames_ = 60;
    int screenshotEvery_ = 10;
    std::string script_;
    std::function<void()> start_;
    std::vector<std::string> arguments_;
    std::vector<std::string> lockstep_;
    host::MachineFactory machineFactory_;
    std::function<void(std::uint64_t)> frameHook_;
    std::function<void(std::uint64_t, host::GameHost&)> hostFrameHook_;
    std::string package_ = GLH_SHELL_PACKAGE;
    bool game_ = false;
    std::string output_;
};

// A host-run test: the shell state fresh before and after, the device switches reset.
class ShellHostTest : public testing::Test {
protected:
    void SetUp() override { resetShellState(); }
    void TearDown() override { resetShellState(); }
};

}  // namespace testing_support
