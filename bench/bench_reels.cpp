// Frame time of the reel display of a 5 x 4 machine headless at 960x640: its frame step and drawing
// while the reels spin (31 to 51 moving entries per reel) and while a result is on show (the pulse,
// the line cycle, a win animation), and the heap allocations a steady frame makes (goal: none).
// The machine is the test fixture tests/fixtures/slots/Reels.
#include <benchmark/benchmark.h>

#include <vector>

#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "bench/support/FrameMeasure.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Random.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/SlotStateEvaluator.h"

namespace {

// Grids of the fixture's strips on 4 rows: stops 4, 3, 3, 1, 0 pay the top row (4s) and the second
// (5s, which have a win animation); stops 0, 0, 3, 0, 0 pay nothing.
const std::vector<int> kWinning = {4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 0, 6, 6, 7, 0, 1, 0, 0};
const std::vector<int> kLosing = {0, 1, 4, 3, 4, 1, 2, 5, 4, 5, 2, 3, 0, 5, 6, 3, 4, 1, 6, 0};

engine::Array* retainedGrid(const std::vector<int>& cells) {
    auto* grid = new engine::Array();
    for (int cell : cells) {
        grid->addObject(lumora::BoxedNumber<int>::numberWithValue(cell));
    }
    return grid;
}

// The machine on the 960x640 surface, its four straight lines, and the two spins' grids and results.
struct ReelBench {
    explicit ReelBench(engine::HeadlessContext* context) {
        kestrane::SlotEngineConstants::numCols = 5;
        kestrane::SlotEngineConstants::numRows = 4;
        engine::Random::seedAll(7);
        engine::Director::instance().setRenderContext(context);
        auto* layer = new lumora::LMRGameLayer();
        layer->FitWindow({960, 640});
        layer->release();
        const std::int32_t lines[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        evaluator = new kestrane::SlotStateEvaluator();
        evaluator->SetLines(lines, 4, 5);
        winningGrid = retainedGrid(kWinning);
        losingGrid = retainedGrid(kLosing);
        winning = evaluator->EvaluateState(winningGrid, 4, 1);
        losing = evaluator->EvaluateState(losingGrid, 4, 1);
        reels = new kestrane::ReelStripSimulator(GLH_BENCH_MACHINE_DIR);
        reels->setAnchorIcon({140, 250});
        reels->setRightIcon({190, 250});
        reels->setBottomIcon({140, 197});
        reels->LoadContent();
        engine::Director::instance().setFrameHandler([this]() {
            reels->Update();
            reels->Draw();
            reels->DrawLines();
        });
    }
    ~ReelBench() {
        engine::Director& director = engine::Director::instance();
        director.setFrameHandler(nullptr);
        reels->UnloadContent();
        reels->release();
        winning->release();
        losing->release();
        winningGrid->release();
        losingGrid->release();
        evaluator->release();
        lumora::LMRTextureCache::CleanUpTextures();
        lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
        bench_support::releaseDrawing();
    }

    kestrane::SlotStateEvaluator* evaluator;
    engine::Array* winningGrid;
    engine::Array* losingGrid;
    kestrane::ResultObject* winning;
    kestrane::ResultObject* losing;
    kestrane::ReelStripSimulator* reels;
};

// Runs `body` on the reel bench over a fresh context; skips the benchmark where the context does not
// open or the machine's files do not load.
template <typename Body>
void runReelBench(benchmark::State& state, Body body) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    ReelBench bench(context.get());
    if (!bench.reels->IsLoaded()) {
        state.SkipWithError(bench.reels->GetLoadError().c_str());
        return;
    }
    body(bench);
}

void BM_ReelsSpinning(benchmark::State& state) {
    runReelBench(state, [&state](ReelBench& bench) {
        // A new spin every 40 frames, before the first reel stops: every frame moves all five reels.
        int frame = 0;
        bool win = false;
        bench_support::measureFrames(state, 60, [&]() {
            if (frame++ % 40 == 0) {
                win = !win;
                bench.reels->StartSpin(win ? bench.winningGrid : bench.losingGrid,
                                       win ? bench.winning : bench.losing);
            }
        });
    });
}
BENCHMARK(BM_ReelsSpinning)->Unit(benchmark::kMillisecond);

void BM_ReelsShowingResult(benchmark::State& state) {
    runReelBench(state, [&state](ReelBench& bench) {
        bench.reels->StartSpin(bench.winningGrid, bench.winning);
        engine::Director& director = engine::Director::instance();
        for (int i = 0; i < 2000 && !bench.reels->getIsSettled(); ++i) {
            director.drawFrame();
        }
        if (!bench.reels->getIsSettled()) {
            state.SkipWithError("the reels did not settle");
            return;
        }
        // Warm-up over a whole cycle of both lines, so the win animation's sheet is loaded.
        bench_support::measureFrames(state, 150);
    });
}
BENCHMARK(BM_ReelsShowingResult)->Unit(benchmark::kMillisecond);

}  // namespace
