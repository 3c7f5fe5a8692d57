// The lobby of twenty ready tiles (the shell fixtures) with its start-of-lobby popups, headless at
// 960x640 through the framework's game layer:
// - the whole queue shown and closed one after another, over and over: the welcome, the tutorial it
//   opens, then the six other rows; each popup is closed as soon as it has grown. Reports the frame
//   time (goal under 9 ms) and what a popup costs from its making to its going (its layout, its
//   labels, one tween value box per grow and shrink step).
// - a steady frame with the special offer's popup shown over the lobby and the sale button's
//   countdown running on a clock that moves 1/60 s a frame. Reports the frame time and the
//   allocations of frames whose second stays (goal: none) apart from those whose countdown text
//   changes, once a second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/InstalledJobs.h"
#include "bench/support/LobbyMachines.h"
#include "bench/support/Smoke.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Clock.h"
#include "game/shell/base/PopUp.h"
#include "game/shell/hud/HUD.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/popups/TutorialScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTiles = 20;
constexpr std::int64_t kNow = 1'800'000'000;

engine::Object* parse(const std::string& json) {
    return lumora::LMRJSONParser::ParseData(json);
}

// The desktop Java part, a documents folder holding the event's sale-button sheet, the shell
// fixtures with their fonts, a returning player, twenty installed tiles, the frozen clock, the
// game scene; and a special offer of a day, arrived.
struct Stage {
    explicit Stage(engine::HeadlessContext* context)
        : javaPart(desktop::installDesktopJavaPart()),
          documents(fs::temp_directory_path() / ("bench_lobby_popups-" + std::to_string(::getpid()))) {
        fs::remove_all(documents);
        fs::create_directories(documents / "LtemResources");
        for (const char* file : {"sale_button-hd.png", "sale_button-hd.json"}) {
            fs::copy_file(fs::path(GLH_BENCH_EVENT_FIXTURES) / file, documents / "LtemResources" / file);
        }
        engine::DocumentsFolder::setPath(documents.string());
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        engine::FileUtils::setAssetFolders({GLH_BENCH_SHELL_FIXTURES, GLH_BENCH_SHELL_FONTS});
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        kestrane::KEUserDataManager::GetInstance()->SetServerTime(static_cast<double>(kNow));
        desktop::DesktopDeviceUtils::setGameVersion("1.0");
        // Rate-us asks nothing of its own; the queue's rows are set by the benchmark.
        lumora::LMRUserDefaults::standardUserDefaults()->setBool(true, "isRateUsShown");

        auto* user = new oxb::User();
        user->setWelcomeBonusAwarded(true);
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        user->release();

        oxb::MachineAssetJobs::SetForTesting(&jobs);
        // The server's machines over and over, all installed and playable.
        bench_support::configureLobbyMachines(GLH_BENCH_SHELL_FIXTURES, kTiles, false);

        event = new kestrane::LTEMEventVO();
        event->InitWithDictionary(dynamic_cast<engine::Dictionary*>(parse(
            R"({"eventId": "bench", "type": "popup", "remainingTime": 86400, "data": {"offerType": 2,)"
            R"( "offerDuration": 86400, "saleButtonTexture": "sale_button", "saleButtonName": "SaleButton",)"
            R"( "saleButtonPosX": 440, "saleButtonPosY": 70, "expireInTextPosX": 300, "expireInTextPosY": 70}})")));
        oxb::GameUtils::GetInstance()->GetLTEventData(event);

        bench_support::openGameScene(context);
    }
    ~Stage() {
        bench_support::closeGameScene([this] {
            lumora::Tweener::RemoveAllTweens();
            oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
            event->release();
            oxb::GameData::GetInstance()->setMachineConfig(nullptr);
            oxb::MachineAssetJobs::SetForTesting(nullptr);
            kestrane::KEUserDataManager::GetInstance()->setKEUserObject(nullptr);
            // Both hold pieces of the scene that goes.
            oxb::HUD::DropInstanceForTesting();
            oxb::GameUtils::DropInstanceForTesting();
        });
        engine::Clock::useSystemTime();
        std::error_code error;
        fs::remove_all(documents, error);
    }
    oxb::MachineSelectionScreen* openLobby() {
        auto* lobby = new oxb::MachineSelectionScreen(false);
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(lobby);
        return lobby;
    }

    std::shared_ptr<desktop::DesktopJavaPart> javaPart;
    fs::path documents;
    bench_support::InstalledJobs jobs;
    kestrane::LTEMEventVO* event = nullptr;
};

lumora::LMRGameScreen* topScreen() {
    lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    return stack->GetScreenCount() > 0 ? stack->GetScreenAt(stack->GetScreenCount() - 1) : nullptr;
}

void BM_LobbyQueueShownAndClosed(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    {
        Stage stage(context.get());
        oxb::MachineSelectionScreen* lobby = stage.openLobby();
        const oxb::MachineSelectionScreen::DuePopUps everyRow{true, true, true, true, true, true, true};
        const oxb::MachineSelectionScreen::DuePopUps afterTheWelcome{false, true, true, true,
                                                                     true,  true, true};
        std::int64_t shown = 0;
        const lumora::LMRGameScreen* lastTop = lobby;
        // The player's part: each popup closed once grown; the tutorial left, after which the other
        // rows come; the queue filled again once it has ended.
        auto play = [&] {
            lumora::LMRGameScreen* top = topScreen();
            // Between two popups of the queue the lobby is on top for a frame.
            if (top != lastTop) {
                shown += top != lobby ? 1 : 0;
                lastTop = top;
            }
            if (auto* tutorial = dynamic_cast<oxb::TutorialScreen*>(top)) {
                if (!tutorial->IsExiting()) {
                    tutorial->ExitScreen();
                    lobby->SetDuePopUpsForTesting(afterTheWelcome);
                    lobby->SetShowPopUp();
                }
            } else if (auto* popup = dynamic_cast<oxb::PopUp*>(top)) {
                if (popup->GetScale() >= 1.0f && !popup->IsClosing()) {
                    popup->ClosePopUp();
                }
            } else if (top == lobby && !lobby->getIsPopUpPending()) {
                lobby->SetDuePopUpsForTesting(everyRow);
                lobby->SetShowPopUp();
            }
        };
        const std::uint64_t before = bench_support::allocationCount();
        bench_support::measureFrames(state, 2, play);
        state.counters["popups_shown"] = static_cast<double>(shown);
        state.counters["allocs_per_popup"] =
            shown > 0
                ? static_cast<double>(bench_support::allocationCount() - before) / static_cast<double>(shown)
                : 0.0;
    }
}
BENCHMARK(BM_LobbyQueueShownAndClosed)
    ->Iterations(bench_support::iterations(800))
    ->Unit(benchmark::kMillisecond);

void BM_LobbyOfferShownWithCountdown(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    {
        Stage stage(context.get());
        oxb::MachineSelectionScreen* lobby = stage.openLobby();
        // The queue's first step pushes the offer's popup; it grows in and stays.
        bench_support::drawFrames(oxb::PopUp::kTweenInUpdates + 10);
        std::uint64_t steadyAllocations = 0;
        std::uint64_t tickAllocations = 0;
        std::uint64_t steadyFrames = 0;
        std::uint64_t ticks = 0;
        std::int64_t frame = 0;
        engine::Director& director = engine::Director::instance();
        for (auto _ : state) {
            const std::int64_t second = engine::Clock::nowSeconds();
            engine::Clock::advanceMilliseconds((frame + 1) * 1000 / 60 - frame * 1000 / 60);
            ++frame;
            const std::uint64_t before = bench_support::allocationCount();
            director.drawFrame();
            glFinish();
            const std::uint64_t made = bench_support::allocationCount() - before;
            if (engine::Clock::nowSeconds() != second) {
                tickAllocations += made;
                ++ticks;
            } else {
                steadyAllocations += made;
                ++steadyFrames;
            }
        }
        state.counters["steady_allocs_per_frame"] =
            steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames)
                             : 0.0;
        state.counters["allocs_per_second_tick"] =
            ticks > 0 ? static_cast<double>(tickAllocations) / static_cast<double>(ticks) : 0.0;
        state.counters["countdown_shown"] = lobby->getIsSpecialOfferActive() ? 1.0 : 0.0;
    }
}
BENCHMARK(BM_LobbyOfferShownWithCountdown)
    ->Iterations(bench_support::iterations(600))
    ->Unit(benchmark::kMillisecond);

}  // namespace
