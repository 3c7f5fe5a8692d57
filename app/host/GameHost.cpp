#include "app/host/GameHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "GlimmerhallVersion.h"
#include "LMREngine/Assets/MissingAssetWatch.h"
#include "LMREngine/Screens/LMRActivityCallbacks.h"
#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRGameScene.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Tweens/LMRTweener.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopFacebookManager.h"
#include "app/desktop/DesktopInAppBilling.h"
#include "app/desktop/DesktopJavaPart.h"
#include "app/host/HostDevice.h"
#include "app/host/HostRunRecorder.h"
#include "app/host/HostScript.h"
#include "app/host/HostTestScreen.h"
#include "app/host/LayoutAudit.h"
#include "app/host/TestScene.h"
#include "app/host/WindowKeys.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/files/QueuedFileWriter.h"
#include "engine/java/JavaPart.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLState.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/WindowContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/SoftKeyboard.h"
#include "engine/text/TextInputDispatcher.h"
#include "engine/textures/TextureCache.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppManager.h"

namespace host {
namespace {

// The framework's game layer and scene with the laid-out test screen as the first screen.
engine::Scene* createGameScene(HostLauncher* launcher) {
    std::vector<std::string> folders = engine::FileUtils::assetFolders();
    if (std::find(folders.begin(), folders.end(), HostTestScreen::assetFolder()) == folders.end()) {
        folders.emplace_back(HostTestScreen::assetFolder());
        engine::FileUtils::setAssetFolders(folders);
    }
    lumora::EngineUtils::GetInstance()->SetLaunchFunc(launcher, &HostLauncher::launch);
    auto* layer = new lumora::LMRGameLayer();
    auto* scene = new lumora::LMRGameScene(layer);
    const bool ready = scene->init();
    layer->release();
    if (!ready) {
        scene->release();
        return nullptr;
    }
    return engine::autoreleased(scene);
}

// Gives back what the framework holds for the game layer's run while the GL context still
// exists: screens, the transition, tweens, glides, sheets and textures.
void shutDownFramework() {
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    lumora::LMRLoadingScreen::GetInstance()->Reset();
    settings->screenManager->RemoveAllScreens();
    lumora::Tweener::RemoveAllTweens();
    lumora::LMRTweener::RemoveAllTweens();
    lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
    lumora::LMRTextureCache::GetInstance()->forceRemoveAllTextures();
    settings->SetLaunchFunc(nullptr, nullptr);
    settings->rootLayer = nullptr;
}

// The activity's keys. While the framework's game layer runs they arrive as on the device: the Java
// part calls the native key callbacks on its own thread. The host waits for each, so that a key
// reaches the frame after it, as a scripted run expects. Without the game layer the back key is
// the engine's key event (the host's test scene) and the home key has nobody to tell.
bool frameworkRuns() {
    return lumora::EngineUtils::GetInstance()->rootLayer != nullptr;
}

void pressBackKey(desktop::DesktopJavaPart& javaPart) {
    if (!frameworkRuns()) {
        engine::Director::instance().touchDispatcher().handleBackKey();
        return;
    }
    javaPart.postCallback([] { lumora::HandleActivityBackButton(); });
    javaPart.waitForCallbacks();
}

void pressHomeKey(desktop::DesktopJavaPart& javaPart) {
    if (frameworkRuns()) {
        javaPart.postCallback([] { lumora::HandleActivityHomeButton(); });
        javaPart.waitForCallbacks();
    }
}

// Stands in for the game's application object until the game's start-up exists.
class HostApplication : public engine::Application {
public:
    HostApplication(std::function<engine::Scene*()> factory, HostLauncher* launcher)
        : factory_(std::move(factory)), launcher_(launcher) {}
    ~HostApplication() override { launcher_->release(); }

    bool applicationDidFinishLaunching() override {
        engine::Director& director = engine::Director::instance();
        director.setDisplayStats(false);
        director.setAnimationInterval(1.0 / 60.0);
        engine::Scene* scene = factory_ ? factory_() : createGameScene(launcher_);
        if (!scene) {
            return false;
        }
        director.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::instance().pause();
        engine::AudioEngine::instance().pauseAllEffects();
        engine::AudioEngine::instance().pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        engine::Director::instance().resume();
        engine::AudioEngine::instance().resumeAllEffects();
        engine::AudioEngine::instance().resumeBackgroundMusic();
    }

private:
    std::function<engine::Scene*()> factory_;
    HostLauncher* launcher_;  // owned
};

// Mouse and keyboard of the window, as touch 0 and the back key. False when the window asks to close.
bool pumpWindowEvents(engine::WindowContext& window, engine::Application& application,
                      desktop::DesktopJavaPart& javaPart) {
    engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window.window(), &windowWidth, &windowHeight);
    // Mouse coordinates are in window units; drawing is in pixels (they differ on high-DPI screens).
    const float scaleX =
        static_cast<float>(window.width()) / static_cast<float>(windowWidth > 0 ? windowWidth : 1);
    const float scaleY =
        static_cast<float>(window.height()) / static_cast<float>(windowHeight > 0 ? windowHeight : 1);
    const int mouseId = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    const engine::Point at{static_cast<float>(event.button.x) * scaleX,
                                           static_cast<float>(event.button.y) * scaleY};
                    touches.handleTouches(event.type == SDL_MOUSEBUTTONDOWN ? engine::TouchPhase::Began
                                                                            : engine::TouchPhase::Ended,
                                          &mouseId, &at, 1);
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.state & SDL_BUTTON_LMASK) {
                    const engine::Point at{static_cast<float>(event.motion.x) * scaleX,
                                           static_cast<float>(event.motion.y) * scaleY};
                    touches.handleTouches(engine::TouchPhase::Moved, &mouseId, &at, 1);
                }
                break;
            case SDL_KEYDOWN: {
                const engine::SoftKeyboard* keyboard = engine::Director::instance().keyboard();
                const bool typing = keyboard != nullptr && keyboard->isShown();
                if (!event.key.repeat && isBackKey(event.key.keysym.sym, typing)) {
                    pressBackKey(javaPart);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    touches.cancelAll();
                } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    pressHomeKey(javaPart);
                    application.applicationDidEnterBackground();
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                    application.applicationWillEnterForeground();
                }
                break;
            default:
                break;
        }
    }
    return true;
}

// False when the script asks to quit.
bool playScriptEvent(const ScriptEvent& event, engine::Application& application,
                     desktop::DesktopJavaPart& javaPart, const GameHost::CheatHook& cheatHook) {
    engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
    switch (event.kind) {
        case ScriptEvent::Kind::Touch:
            touches.handleTouches(event.phase, event.ids.data(), event.locations.data(), event.ids.size());
            break;
        case ScriptEvent::Kind::Back:
            pressBackKey(javaPart);
            break;
        case ScriptEvent::Kind::Background:
            pressHomeKey(javaPart);
            application.applicationDidEnterBackground();
            break;
        case ScriptEvent::Kind::Foreground:
            application.applicationWillEnterForeground();
            break;
        case ScriptEvent::Kind::Offline:
        case ScriptEvent::Kind::Online:
            desktop::DesktopDeviceUtils::setConnected(event.kind == ScriptEvent::Kind::Online);
            break;
        case ScriptEvent::Kind::Clock:
            // A window keeps the wall clock: only a headless run's fixed clock can jump.
            if (engine::Clock::isFixed()) {
                engine::Clock::advanceMilliseconds(event.clockSeconds * 1000);
            }
            break;
        case ScriptEvent::Kind::Quit:
            return false;
        case ScriptEvent::Kind::Screenshot:
            break;  // taken by the frame loop once the frame is drawn
        case ScriptEvent::Kind::Buy:
            if (kestrane::KECoinPackageVO* pack =
                    kestrane::KEInAppManager::GetInstance()->GetInAppVOWithOutPackName(event.name)) {
                kestrane::KEInAppManager::GetInstance()->BuyProduct(pack);
            } else {
                std::fprintf(stderr, "glimmerhall: the store has no pack %s\n", event.name.c_str());
            }
            break;
        case ScriptEvent::Kind::Text:
            engine::TextInputDispatcher::instance().insertText(event.name.data(), event.name.size());
            break;
        case ScriptEvent::Kind::Backspace:
            engine::TextInputDispatcher::instance().deleteBackward();
            break;
        case ScriptEvent::Kind::Cheat:
            if (!cheatHook || !cheatHook(event.name)) {
                std::fprintf(stderr, "glimmerhall: no cheat %s\n", event.name.c_str());
            }
            break;
        case ScriptEvent::Kind::Seed:
            engine::Random::seedAll(event.seed);
            break;
    }
    return true;
}

// The pack beside the program and the build's served pack, where the build leaves them.
std::vector<std::string> defaultManifestFolders() {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        return {};
    }
    const std::filesystem::path folder = program.parent_path();
    return {(folder / "pack").string(), (folder.parent_path() / "server" / "served-pack").string()};
}

// The local social network's session the game finds at launch, as a phone would have it.
void scriptSocialSession(HostOptions::Social social) {
    using Session = desktop::DesktopFacebookManager::Session;
    switch (social) {
        case HostOptions::Social::Kept:
            break;
        case HostOptions::Social::None:
            desktop::DesktopFacebookManager::setSession(Session::None);
            break;
        case HostOptions::Social::Token:
            desktop::DesktopFacebookManager::setSession(Session::CachedToken);
            break;
        case HostOptions::Social::Login:
            desktop::DesktopFacebookManager::setSession(Session::Open);
            break;
    }
}

}  // namespace

GameHost::FrameLoopResult GameHost::runFrameLoop(engine::RenderContext& surface,
                                                 engine::WindowContext* window,
                                                 engine::Application& application, const HostScript& script,
                                                 desktop::DesktopJavaPart& javaPart,
                                                 HostRunRecorder& recorder, LayoutAudit* audit) {
    engine::Director& director = engine::Director::instance();
    const std::vector<ScriptEvent>& events = script.events();
    std::size_t nextEvent = 0;
    std::vector<const ScriptEvent*> namedShots;
    const std::uint32_t frameMs = static_cast<std::uint32_t>(director.animationInterval() * 1000.0);
    std::uint32_t nextTick = window ? SDL_GetTicks() : 0;
    // A seeded headless run replays exactly: each frame first waits for the server calls,
    // downloads and Java-part callbacks under way, so their results land in the frame after the
    // one that asked, however slow the server or the machine. A server that never answers holds
    // a frame for at most a minute.
    const bool lockstep = !window && options_.seed.has_value();
    constexpr std::int64_t kLockstepWaitMs = 60000;
    // The framework's timers go by the engine's clock but are looked at by a worker on the wall
    // clock's ticks: in a seeded run the frame loop looks at them instead, once a frame, so a timer
    // (the event tracker's report) fires in the same frame in every run, however fast frames go.
    struct DrivenTimers {
        lumora::LMRTimerPool* pool;
        explicit DrivenTimers(bool driven) : pool(driven ? lumora::LMRTimerPool::GetTimerPool() : nullptr) {
            if (pool)
                pool->setDrivenManually(true);
        }
        ~DrivenTimers() {
            if (pool)
                pool->setDrivenManually(false);
        }
    } timers(lockstep);
    FrameLoopResult result;
    while (options_.frames == 0 || result.frames < options_.frames) {
        const std::uint64_t frame = result.frames + 1;
        if (lockstep) {
            engine::BackgroundWork::waitUntilIdle(kLockstepWaitMs);
        }
        recorder.beginFrame(frame);
        if (window && !pumpWindowEvents(*window, application, javaPart)) {
            return result;
        }
        namedShots.clear();
        bool played = false;
        while (nextEvent < events.size() && events[nextEvent].frame <= frame) {
            const ScriptEvent& event = events[nextEvent++];
            if (event.kind == ScriptEvent::Kind::Screenshot) {
                namedShots.push_back(&event);
            } else if (!playScriptEvent(event, application, javaPart, cheatHook_)) {
                return result;
            } else {
                played = true;
            }
        }
        // A scripted line may hand work over itself (a purchase to the store's thread): replayed,
        // its result is in before this frame's update, not sometimes in it and sometimes after.
        if (lockstep && played) {
            engine::BackgroundWork::waitUntilIdle(kLockstepWaitMs);
        }
        // Undrawn frames step the game as drawn ones do: what a screenshot shows is the same.
        const std::uint64_t drawEvery = window ? 1 : std::max<std::uint64_t>(options_.drawEvery, 1);
        const bool drawn = frame % drawEvery == 0 || !namedShots.empty() || !requestedShots_.empty() ||
                           (options_.screenshotEvery > 0 && frame % options_.screenshotEvery == 0) ||
                           (options_.frames != 0 && frame == options_.frames);
        if (timers.pool) {
            timers.pool->runWorkerPass();
        }
        engine::GLState::setDrawsEnabled(drawn);
        if (audit && drawn) {
            audit->beginFrame(frame);
        }
        director.mainLoop();
        if (audit && drawn) {
            lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
            audit->endFrame(HostRunRecorder::screenName(settings->screenManager != nullptr
                                                            ? settings->screenManager->GetTopScreen()
                                                            : nullptr),
                            director.winSize());
        }
        engine::GLState::setDrawsEnabled(true);
        result.frames = frame;
        if (launcher_ != nullptr) {
            machineRefusal_ = launcher_->refusal();
        }
        if (!machineRefusal_.empty()) {
            return result;
        }
        const auto shoot = [&](const std::string& path) {
            ++(engine::captureFrame(surface, path) ? result.screenshots : result.screenshotsFailed);
        };
        if (!options_.screenshotsFolder.empty()) {
            for (const ScriptEvent* shot : namedShots) {
                shoot(options_.screenshotsFolder + "/" + shot->name + ".png");
            }
            for (const std::string& name : requestedShots_) {
                shoot(options_.screenshotsFolder + "/" + name + ".png");
            }
        }
        requestedShots_.clear();
        // The named screen on top ends the run with this frame, as the frame count would.
        const bool untilReached = recorder.frameDrawn(frame);
        const bool last = (options_.frames != 0 && frame == options_.frames) || untilReached;
        if (options_.screenshotEvery > 0 && (frame % options_.screenshotEvery == 0 || last)) {
            char name[64];
            std::snprintf(name, sizeof name, "/frame_%06llu.png", static_cast<unsigned long long>(frame));
            shoot(options_.screenshotsFolder + name);
        }
        if (!director.isPaused()) {
            surface.present();
        }
        if (frameHook_) {
            frameHook_(frame);
        }
        if (untilReached || stopRequested_) {
            return result;
        }
        if (!window) {
            // Whole milliseconds that add up to exactly 1/60 s per frame over time.
            const auto before = static_cast<std::int64_t>((frame - 1) * 1000 / 60);
            engine::Clock::advanceMilliseconds(static_cast<std::int64_t>(frame * 1000 / 60) - before);
        } else {
            nextTick += frameMs;
            const std::uint32_t now = SDL_GetTicks();
            if (static_cast<std::int32_t>(nextTick - now) > 0) {
                SDL_Delay(nextTick - now);
            } else {
                nextTick = now;
            }
        }
    }
    return result;
}

int GameHost::run(std::ostream& out, std::ostream& err) {
    if (!options_.error.empty()) {
        err << "glimmerhall: " << options_.error << "\n" << HostOptions::usage();
        return 2;
    }
    if (options_.showHelp) {
        out << HostOptions::usage();
        return 0;
    }
    out << "glimmerhall " << GLIMMERHALL_VERSION << "\n";
    if (options_.showVersion) {
        return 0;
    }

    HostScript script;
    if (!options_.scriptFile.empty()) {
        std::string error;
        if (!script.load(options_.scriptFile, error)) {
            err << "glimmerhall: script " << options_.scriptFile << ": " << error << "\n";
            return 2;
        }
    }
    HostRunRecorder recorder(options_.screenLogFile, options_.untilScreen, options_.startupReportFile);
    recorder.setBarProbe(barProbe_);
    {
        std::string error;
        if (!recorder.open(error)) {
            err << "glimmerhall: " << error << "\n";
            return 1;
        }
    }
    std::unique_ptr<LayoutAudit> audit;
    if (!options_.layoutAuditFile.empty()) {
        audit = std::make_unique<LayoutAudit>();
        std::string error;
        if (!audit->open(options_.layoutAuditFile, error)) {
            err << "glimmerhall: " << error << "\n";
            return 1;
        }
        audit->readManifests(options_.layoutManifestFolders.empty() ? defaultManifestFolders()
                                                                    : options_.layoutManifestFolders);
    }
    if (!options_.screenshotsFolder.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(options_.screenshotsFolder, failed);
        if (failed) {
            err << "glimmerhall: cannot create the screenshots folder " << options_.screenshotsFolder << "\n";
            return 1;
        }
    }

    engine::AutoreleasePool::instance().bindToCurrentThread();
    if (!options_.documentsFolder.empty()) {
        engine::DocumentsFolder::setPath(options_.documentsFolder);
    }
    if (!engine::DocumentsFolder::ensureExists()) {
        err << "glimmerhall: cannot create the documents folder " << engine::DocumentsFolder::path() << "\n";
        return 1;
    }
    out << "documents: " << engine::DocumentsFolder::path() << "\n";
    HostDevice::configure();
    // A signed-in session writes to the rewards club, which refuses every unsigned write: without
    // the key the session could never reach the lobby, so it does not start.
    const lumora::DeploymentSettings& deployment = lumora::ServerAddresses::deployment();
    const bool signedIn =
        options_.social == HostOptions::Social::Token || options_.social == HostOptions::Social::Login;
    if (signedIn && !deployment.gameServerBase.empty() && !std::ifstream(deployment.clubKeyFile).good()) {
        err << "glimmerhall: --social " << (options_.social == HostOptions::Social::Token ? "token" : "login")
            << " needs the rewards club's key file in GLH_CLUB_KEY_FILE"
            << (deployment.clubKeyFile.empty() ? std::string(" (unset)")
                                               : " (" + deployment.clubKeyFile + " cannot be read)")
            << "\n";
        return 2;
    }
    // The desktop stand-in for the app's Java part answers the framework's static calls for this
    // run; whatever was installed before comes back afterwards (tests run several hosts).
    struct JavaPartScope {
        std::shared_ptr<engine::JavaBackend> previous = engine::JavaPart::backend();
        std::shared_ptr<desktop::DesktopJavaPart> installed = desktop::installDesktopJavaPart();
        JavaPartScope() { HostDevice::startDesktopServices(); }
        ~JavaPartScope() {
            // The saves still queued are written through this run's Java part before it goes.
            engine::QueuedFileWriter::flushAll();
            HostDevice::stopDesktopServices();
            engine::JavaPart::setBackend(previous);
        }
    } javaPartScope;
    if (options_.seed) {
        engine::Random::seedAll(*options_.seed);
    }
    desktop::DesktopInAppBilling::setReplayableOrders(options_.seed.has_value());

    std::unique_ptr<engine::WindowContext> window;
    std::unique_ptr<engine::HeadlessContext> headless;
    engine::RenderContext* surface = nullptr;
    // SDL would fall back to a video driver that needs no display server (KMS, offscreen); a window
    // is only wanted where a display exists, or where SDL_VIDEODRIVER names a driver on purpose.
    const bool displayExists =
        std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    if (!options_.headless && !displayExists) {
        out << "no display; running headless\n";
    } else if (!options_.headless) {
        std::string error;
        window = engine::WindowContext::create("Glimmerhall", options_.width, options_.height, &error);
        if (window) {
            surface = window.get();
        } else {
            out << "no window (" << error << "); running headless\n";
        }
    }
    if (!surface) {
        std::string error;
        headless = engine::HeadlessContext::create(options_.width, options_.height, &error);
        if (!headless) {
            err << "glimmerhall: no GL ES 2 context: " << error << "\n";
            return 1;
        }
        surface = headless.get();
    }
    const bool fixedClock = !window;
    // Headless runs stay silent: their sound goes to the recording backend.
    if (window) {
        engine::AudioEngine::instance().openDevice();
    }
    if (fixedClock) {
        engine::Clock::setFixedMilliseconds(options_.clockStart ? *options_.clockStart * 1000
                                                                : engine::Clock::nowMilliseconds());
    }

    engine::Director& director = engine::Director::instance();
    director.setRenderContext(surface);
    std::unique_ptr<HostApplication> ownApplication;
    engine::Application* application = engine::Application::sharedApplication();
    if (!application) {
        launcher_ = new HostLauncher(startHook_, {options_.machine, options_.machineType, options_.coins,
                                                  options_.sheets, machineFactory_});
        ownApplication = std::make_unique<HostApplication>(sceneFactory_, launcher_);
        application = ownApplication.get();
    }

    scriptSocialSession(options_.social);
    int exitCode = 0;
    FrameLoopResult result;
    // Watches from the launch on, so the first screen's art counts too, and stops with the last frame:
    // the shutdown releases but asks for nothing.
    auto watch = options_.strictAssets ? std::make_unique<lumora::MissingAssetWatch>() : nullptr;
    recorder.launching();
    const bool launched = application->applicationDidFinishLaunching();
    recorder.launched();
    if (!launched) {
        err << "glimmerhall: the application did not start\n";
        exitCode = 1;
    } else {
        result = runFrameLoop(*surface, window.get(), *application, script, *javaPartScope.installed,
                              recorder, audit.get());
    }
    if (audit) {
        out << "layout audit: " << audit->flaggedFrames() << " flagged frames\n";
        if (options_.strictLayout && audit->flaggedFrames() > 0) {
            err << "glimmerhall: layout flags (screen, first frame, kind, label and boxes, frames):\n"
                << audit->report();
            exitCode = exitCode == 0 ? 4 : exitCode;
        }
    }
    if (watch && watch->any()) {
        err << "glimmerhall: missing assets (count, sign):\n" << watch->report();
        exitCode = exitCode == 0 ? 3 : exitCode;
    }
    watch.reset();

    shutDownFramework();
    director.end();
    engine::AutoreleasePool::instance().drain();
    launcher_ = nullptr;
    ownApplication.reset();
    engine::AudioEngine::instance().end();
    engine::TextureCache::instance().removeAllTextures();
    engine::ShaderCache::instance().purge();
    director.setRenderContext(nullptr);
    window.reset();
    headless.reset();
    if (fixedClock) {
        engine::Clock::useSystemTime();
    }
    if (!machineRefusal_.empty()) {
        err << "glimmerhall: machine " << options_.machine << " refused: " << machineRefusal_ << "\n";
        exitCode = 2;
    }
    {
        std::string error;
        if (!recorder.finish(result.frames, error)) {
            err << "glimmerhall: " << error << "\n";
            exitCode = exitCode != 0 ? exitCode : 1;
        }
    }
    if (result.screenshotsFailed > 0) {
        err << "glimmerhall: " << result.screenshotsFailed << " screenshots could not be written in "
            << options_.screenshotsFolder << "\n";
        exitCode = exitCode != 0 ? exitCode : 1;
    }
    out << "frames: " << result.frames << "\n";
    if (!options_.screenshotsFolder.empty()) {
        out << "screenshots: " << result.screenshots << " in " << options_.screenshotsFolder << "\n";
    }
    return exitCode;
}

}  // namespace host
