// The hold-and-respin machine on its fixture of tests/fixtures/transformation, headless at 960x640:
// one test-mode frame simulating 1,000 paid spins with their bonus rounds, on the fixture (a bonus in
// about every third spin) and on the shipped machine (goal under 12 ms; allocations per spin reported), a
// played frame while the sixteen clipped cells spin under the prize panel (goal: no allocation per frame),
// and the frame of a win-line change that loads the line symbol's win-animation sheet (measured and
// reported).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GamePlayer.h"
#include "bench/support/MachineStage.h"
#include "bench/support/Smoke.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "game/machines/transformation/TransformationBonusTable.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "game/machines/transformation/TransformationReelTweener.h"
#include "game/state/GameData.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotMachineDataManager.h"

namespace {

namespace fs = std::filesystem;

// The reels with the win-animation sheets they loaded given back on demand, so that every measured
// line change loads its sheet again.
class BenchReels : public oxb::TransformationReelTweener {
public:
    using TransformationReelTweener::TransformationReelTweener;
    void ForgetWinAnimationSheets() {
        for (const WinAnimationSheet& sheet : winAnimationSheets) {
            lumora::LMRTextureCache::UnloadTexture(sheet.path);
            lumora::LMRSpriteFrameCache::GetInstance()->RemoveSpriteAnimationByName(sheet.path, false);
        }
        winAnimationSheets.clear();
        lumora::LMRTextureCache::CleanUpTextures();
    }
    // A shown line of four 2s (the symbol with a win animation) along line 0.
    void ShowLineOfTwos() {
        numWinLines = 1;
        winLineSymbols[0] = 2;
        currentLine = 0;
        for (int k = 0; k < 4; ++k) {
            highlightedLineCells[k] = k * 4;
        }
    }
};

class BenchTransformation : public oxb::TransformationMachine {
public:
    using TransformationMachine::TransformationMachine;
    void LoadCustomReelTweener() override { SetCustomReelStripTweener(new BenchReels(getSkinFolder())); }
    kestrane::SlotMachineDataManager* data() const { return slotMachineDataManager; }
    BenchReels* reels() const { return static_cast<BenchReels*>(reelStripSimulator); }
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A documents folder holding the machine's folders (the test fixture's, bonus-heavy, or the shipped
// ones the server hands out), the shell fonts, the packaged border, the content sheets with the
// shipped prize sheet, and a rich player record; the machine on the screen stack.
template <bool kShipped>
struct TransformationBenchOf : bench_support::MachineStage {
    TransformationBenchOf(engine::HeadlessContext* context, bool testMode)
        : MachineStage("glh-bench-transformation") {
        const fs::path fixtures(GLH_BENCH_TRANSFORMATION_FIXTURES);
        const fs::path source = kShipped ? fs::path(GLH_BENCH_SERVED_PACK) : fixtures;
        fs::create_directories(root / "documents");
        for (const char* folder : {"TRANSFORMATION", "SymbolsAndAnimations", "WildAnimation"}) {
            fs::copy(source / folder, root / "documents" / folder, fs::copy_options::recursive);
        }
        engine::DocumentsFolder::setPath((root / "documents").string());
        engine::FileUtils::setAssetFolders(
            {GLH_BENCH_SHELL_FONTS, (fixtures / ".." / "machines" / "package").string()});
        openStage(context);
        auto* content = static_cast<engine::Dictionary*>(
            lumora::LMRJSONParser::ParseData(readText(fixtures / ".." / "gamedata" / "content.json")));
        content->setObject(lumora::LMRJSONParser::ParseData(
                               readText(fs::path(GLH_BENCH_SERVER_SHEETS) / "TransformationBonus.json")),
                           "TransformationBonus");
        kestrane::KEGameDataManager::GetInstance()->setGameData(content);
        bench_support::installPlayer(1000000000);
        machine = new BenchTransformation("TRANSFORMATION");
        for (const engine::Object* name : *machine->GetTextureNameList()) {
            lumora::LMRTextureCache::LoadTexture(static_cast<const engine::String*>(name)->text(), false,
                                                 "png");
        }
        addMachine(machine, testMode);
        playOnFrames(machine);
    }

    BenchTransformation* machine = nullptr;  // the stack's
};
using TransformationBench = TransformationBenchOf<false>;

void BM_TransformationTestModeFrame(benchmark::State& state) {
    bench_support::runMachineBench<TransformationBench>(state, true, [&state](TransformationBench& bench) {
        bench_support::measureTestModeFrames(state, bench.machine, "bench_transformation", "the fixture", 12);
    });
}
BENCHMARK(BM_TransformationTestModeFrame)->Unit(benchmark::kMillisecond);

void BM_TransformationShippedTestModeFrame(benchmark::State& state) {
    bench_support::runMachineBench<TransformationBenchOf<true>>(
        state, true, [&state](TransformationBenchOf<true>& bench) {
            bench_support::measureTestModeFrames(state, bench.machine, "bench_transformation",
                                                 "TRANSFORMATION", 12);
        });
}
BENCHMARK(BM_TransformationShippedTestModeFrame)->Unit(benchmark::kMillisecond);

void BM_TransformationFrameSpinningUnderThePanel(benchmark::State& state) {
    bench_support::runMachineBench<TransformationBench>(state, false, [&state](TransformationBench& bench) {
        BenchTransformation* machine = bench.machine;
        machine->_bonusactive = true;
        machine->GetBonusTable()->ActivateBonus(8, machine->data()->GetTotalBet());
        bench_support::measureSpinningFrames(state, machine);
    });
}
BENCHMARK(BM_TransformationFrameSpinningUnderThePanel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(2000));

void BM_TransformationLineChangeLoadingItsSheet(benchmark::State& state) {
    bench_support::runMachineBench<TransformationBench>(state, false, [&state](TransformationBench& bench) {
        BenchReels* reels = bench.machine->reels();
        engine::Director& director = engine::Director::instance();
        std::uint64_t allocations = 0;
        for (auto _ : state) {
            state.PauseTiming();
            reels->ForgetWinAnimationSheets();
            reels->ShowLineOfTwos();
            state.ResumeTiming();
            const std::uint64_t before = bench_support::allocationCount();
            reels->SetStaticSymbolsToAnimate(4);
            director.drawFrame();
            allocations += bench_support::allocationCount() - before;
            engine::AutoreleasePool::instance().drain();
        }
        state.counters["allocs_per_change"] =
            static_cast<double>(allocations) / static_cast<double>(state.iterations());
        if (!reels->getHasWinAnimation()) {
            state.SkipWithError("the line's win animation did not load");
        }
    });
}
BENCHMARK(BM_TransformationLineChangeLoadingItsSheet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(100));

}  // namespace
