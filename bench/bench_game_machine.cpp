// The game's base machine on the machine fixture of tests/fixtures/machines, headless at 960x640:
// one test-mode frame, which simulates 1,000 paid spins through the game's spin road and evaluator
// (goal under 10 ms; allocations per spin reported), and the machine's Update and Draw while the
// reels spin and while the win counts up (goal: Update under 1 ms, no allocation per steady frame
// beyond the counter's text changes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/java/JavaPart.h"
#include "engine/platform/Random.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineDataManager.h"

namespace {

namespace fs = std::filesystem;

// The expanding-wilds machines' grid: 4 rows of 5 reels, free-spin symbol 10.
class BenchMachine : public oxb::GenericGlimmerhallMachine {
public:
    explicit BenchMachine(const std::string& name) : GenericGlimmerhallMachine(name) {
        using namespace kestrane::SlotEngineConstants;
        numRows = 4;
        numCols = 5;
        symFreeSpin = 10;
        symBonus = kestrane::SlotSentinels::kNoSuchSymbol;
        symJackpot = kestrane::SlotSentinels::kNoSuchSymbol;
    }
    kestrane::SlotMachineDataManager* data() const { return slotMachineDataManager; }
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A documents folder holding the fixture's machine and shared art, the shell fonts, the packaged
// border, the content sheets and a rich player record; the machine on the screen stack.
struct GameMachineBench {
    GameMachineBench(engine::HeadlessContext* context, bool testMode) {
        root = fs::temp_directory_path() / ("glh-bench-game-machine-" + std::to_string(::getpid()));
        fs::remove_all(root);
        const fs::path fixtures(GLH_BENCH_MACHINE_FIXTURES);
        fs::create_directories(root / "documents");
        for (const char* folder : {"Game", "SymbolsAndAnimations"}) {
            fs::copy(fixtures / folder, root / "documents" / folder, fs::copy_options::recursive);
        }
        engine::DocumentsFolder::setPath((root / "documents").string());
        engine::FileUtils::setAssetFolders({GLH_BENCH_SHELL_FONTS, (fixtures / "package").string()});
        javaPart = desktop::installDesktopJavaPart();
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        engine::Director::instance().setRenderContext(context);
        lumora::EngineUtils::GetInstance()->setIsHDDisplay(true);
        auto* layer = new lumora::LMRGameLayer();
        layer->FitWindow({960, 640});
        layer->release();
        kestrane::KEGameDataManager::GetInstance()->setGameData(static_cast<engine::Dictionary*>(
            lumora::LMRJSONParser::ParseData(readText(fixtures / ".." / "gamedata" / "content.json"))));
        auto* user = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        user->release();
        user->AddCoins(1000000000);
        oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
        engine::Random::seedAll(7);
        machine = new BenchMachine("Game");
        machine->RequestTestMode(testMode);
        stack()->AddScreen(machine);
        engine::Director::instance().setFrameHandler([this]() {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
            machine->Update(++milliseconds);
            machine->Draw();
        });
    }
    ~GameMachineBench() {
        engine::Director& director = engine::Director::instance();
        director.setFrameHandler(nullptr);
        stack()->RemoveAllScreens();
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        lumora::LMRTextureCache::CleanUpTextures();
        lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
        engine::AutoreleasePool::instance().drain();
        engine::TextureCache::instance().removeAllTextures();
        engine::ShaderCache::instance().purge();
        director.setRenderContext(nullptr);
        engine::JavaPart::setBackend(nullptr);
        std::error_code error;
        fs::remove_all(root, error);
    }
    static lumora::LMRScreenManager* stack() { return lumora::EngineUtils::GetInstance()->screenManager; }

    fs::path root;
    std::shared_ptr<desktop::DesktopJavaPart> javaPart;
    BenchMachine* machine = nullptr;  // the stack's
    std::int64_t milliseconds = 0;
};

void BM_GameMachineTestModeFrame(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    GameMachineBench bench(context.get(), true);
    if (bench.machine->IsRefused()) {
        state.SkipWithError(bench.machine->GetRefusal().c_str());
        return;
    }
    std::int64_t spins = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = bench.machine->testSpinsRemaining;
        const std::uint64_t allocationsBefore = bench_support::allocationCount();
        bench.machine->Update(0);
        engine::AutoreleasePool::instance().drain();
        allocations += bench_support::allocationCount() - allocationsBefore;
        spins += before - bench.machine->testSpinsRemaining;
    }
    state.counters["paid_spins_per_frame"] = static_cast<double>(spins) / static_cast<double>(state.iterations());
    state.counters["allocs_per_spin"] = static_cast<double>(allocations) / static_cast<double>(spins);
}
BENCHMARK(BM_GameMachineTestModeFrame)->Unit(benchmark::kMillisecond);

void BM_GameMachineFrameSpinning(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    GameMachineBench bench(context.get(), false);
    if (bench.machine->IsRefused()) {
        state.SkipWithError(bench.machine->GetRefusal().c_str());
        return;
    }
    // A long buffer keeps the reels running through every measured frame.
    bench.machine->getReelStripSimulator()->setMinReelsToBuffer(4000);
    bench.machine->SpinButtonAction();
    bench_support::measureFrames(state, 60);
    if (!bench.machine->getReelStripSimulator()->getIsSpinning()) {
        state.SkipWithError("the reels stopped during the measure");
    }
}
BENCHMARK(BM_GameMachineFrameSpinning)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_GameMachineFrameCounting(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    GameMachineBench bench(context.get(), false);
    if (bench.machine->IsRefused()) {
        state.SkipWithError(bench.machine->GetRefusal().c_str());
        return;
    }
    // A win large enough to count through every measured frame.
    bench.machine->data()->SetWinningAmount(1000000000);
    bench.machine->UpdateWinAmount();
    bench.machine->DisplayWinnings();
    bench_support::measureFrames(state, 10, [&bench] {
        if (!bench.machine->isCountingWin) {
            bench.machine->winCountShown = 0;
            bench.machine->isCountingWin = true;
        }
    });
}
BENCHMARK(BM_GameMachineFrameCounting)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
