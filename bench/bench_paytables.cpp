// HARMONY's pay table (nine pages, its bonus symbols cross-fading) paged through one page after
// another, and the machine loading screen drawn while the loading transition loads a screen's
// textures: a frame's time and its heap allocations once steady (goal: none), headless at 960x640
// from the shell and machine test fixtures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/Tweener.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/Smoke.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "game/machines/GHMachineLoadingScreen.h"
#include "game/machines/PayTableScreen.h"
#include "game/state/GameUtils.h"

namespace {

namespace fs = std::filesystem;

// The documents folder of a machine that was opened: symbol definitions and the shared symbol art.
class Documents {
public:
    explicit Documents(const std::string& name)
        : root_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        const fs::path fixtures(GLH_BENCH_MACHINE_FIXTURES);
        for (const char* folder : {"SymbolsAndAnimations", "glh_mac_FireBonus", "glh_mac_IceBonus"}) {
            fs::copy(fixtures / folder, root_ / folder, fs::copy_options::recursive);
        }
        fs::create_directories(root_ / "HARMONY");
        fs::copy_file(fixtures / "Game" / "SymbolDefinition.json",
                      root_ / "HARMONY" / "SymbolDefinition.json");
        engine::DocumentsFolder::setPath(root_.string());
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
    }
    ~Documents() {
        std::error_code error;
        fs::remove_all(root_, error);
    }

private:
    fs::path root_;
};

// The desktop Java part, the documents and the shell fixtures with their fonts, the game scene.
struct Stage {
    Stage(engine::HeadlessContext* context, const std::string& name)
        : javaPart(desktop::installDesktopJavaPart()), documents(name) {
        engine::FileUtils::setAssetFolders({GLH_BENCH_SHELL_FIXTURES, GLH_BENCH_SHELL_FONTS});
        bench_support::openGameScene(context);
    }
    ~Stage() {
        bench_support::closeGameScene([] { lumora::Tweener::RemoveAllTweens(); });
    }
    std::shared_ptr<desktop::DesktopJavaPart> javaPart;
    Documents documents;
};

void BM_HarmonyPayTablePaged(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    Stage stage(context.get(), "bench_paytables");
    const std::string symbols =
        lumora::LMRFileSaverAdapter::GetFilePathInDocuments("SymbolsAndAnimations/symbols");
    lumora::LMRTextureCache::LoadTexture(symbols, true, "png");
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(symbols, true);

    oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeHarmony);
    auto* table = new oxb::PayTableScreen("HARMONY");
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(table);
    int frame = 0;
    // A page on every 40 frames, back to the first after the last: sliding and resting frames.
    bench_support::measureFrames(state, 60, [table, &frame] {
        if (++frame % 40 == 0) {
            if (table->GetPager().GetTargetCamera() >= table->GetPager().GetLastPageCamera()) {
                table->HandleTouchAtX(0, 160);
                table->HandleTouchMoveAtX(400, 160);
                table->HandleTouchEndAtX(400, 160);
            } else {
                table->OnNextButtonPushed();
            }
        }
    });
    state.counters["pages"] = table->GetPageCount();

    lumora::LMRTextureCache::UnloadTexture(symbols);
}
BENCHMARK(BM_HarmonyPayTablePaged)->Unit(benchmark::kMillisecond);

// The screen the transition loads: many textures, so that it stays loading while measured.
class TextureHeavyScreen : public lumora::LMRGameScreen {
public:
    TextureHeavyScreen() : names_(new engine::Array()) {
        for (int i = 0; i < 4000; ++i) {
            auto* name = new engine::String(i % 2 == 0 ? "BG" : "MachineSelectionScreen_00");
            names_->addObject(name);
            name->release();
        }
    }
    ~TextureHeavyScreen() override { names_->release(); }
    engine::Array* GetTextureNames() override { return names_; }

private:
    engine::Array* names_;
};

void BM_MachineLoadingScreenWhileTexturesLoad(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    Stage stage(context.get(), "bench_machine_loading");

    oxb::GameUtils* gameState = oxb::GameUtils::GetInstance();
    gameState->setCurrentMachineType(oxb::GameUtils::TypeHarmony);
    oxb::GHMachineLoadingScreen* look = gameState->getMachineLoadingScreenDelegate();
    lumora::LMRLoadingScreen* transition = lumora::LMRLoadingScreen::GetInstance();
    transition->delegate = look;
    transition->LoadScreen(new TextureHeavyScreen());
    look->SetMachineText("Loading Harmony", "HARMONY");
    bench_support::measureFrames(state, 30);
    state.counters["loading"] = transition->isTextureLoading() ? 1 : 0;
    // The loading screen's own share of a frame's allocations (the rest is the transition's
    // texture loads).
    const std::uint64_t before = bench_support::allocationCount();
    for (int i = 0; i < 100; ++i) {
        look->DrawScreen();
    }
    state.counters["look_allocs_per_frame"] =
        static_cast<double>(bench_support::allocationCount() - before) / 100.0;

    transition->Reset();
    gameState->UnloadMachineLoadingScreen();
}
BENCHMARK(BM_MachineLoadingScreenWhileTexturesLoad)
    ->Iterations(bench_support::iterations(600))
    ->Unit(benchmark::kMillisecond);

}  // namespace
