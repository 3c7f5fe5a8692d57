// Frame time of many bitmap-font and TrueType labels at 960x640 and the heap allocations a steady
// frame makes (goal: none), and the cost of a counter label whose text changes every frame (goal:
// no allocation per frame either).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TrueTypeLabel.h"
#include "engine/textures/TextureCache.h"

namespace {

const std::string kFonts = GLH_BENCH_FONTS_DIR;

// The context, scene and layer a benchmark draws with. There is no destructor to tidy up: after a
// successful open(), close() has to be called before the stage goes out of scope.
struct Stage {
    std::unique_ptr<engine::HeadlessContext> context;
    engine::Layer* layer = nullptr;

    // On false no scene has been set up, and the caller returns without calling close().
    bool open(benchmark::State& state) {
        context = bench_support::openHeadlessContext(state);
        if (!context) {
            return false;
        }
        engine::Director::instance().setRenderContext(context.get());
        engine::Scene* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::instance().runWithScene(scene);
        return true;
    }
    // Ends the director first and releases the drawing resources after it, both while the context
    // member is still alive.
    void close() {
        engine::Director& director = engine::Director::instance();
        director.end();
        bench_support::releaseDrawing();
    }
};

// Turns the counter reading taken before the loop into allocations per frame: 1200 more
// allocations over 600 frames give 2. With no frames it reports 0 instead of dividing by zero.
void report(benchmark::State& state, std::size_t before, std::size_t frames) {
    // Read before the counters are filled in, since adding those allocates too.
    const std::size_t allocations = bench_support::allocationCount() - before;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    // kIsRate divides the frames by the measured time, which is CPU time unless the benchmark asks
    // for real time.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_DrawLabels(benchmark::State& state) {
    Stage stage;
    if (!stage.open(state)) {
        return;
    }
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        // Scatters the labels without random numbers, so each run draws the same picture. x stays
        // within 30 to 929 and y within 20 to 619, inside the 960x640 view; label 10 lands at
        // (100, 610).
        const float x = static_cast<float>((i * 97) % 900 + 30);
        const float y = static_cast<float>((i * 59) % 600 + 20);
        if (i % 2 == 0) {
            engine::BitmapFontLabel* label =
                engine::BitmapFontLabel::create("WIN 1,234,567", kFonts + "/HostSans.fnt");
            label->setPosition(x, y);
            label->setScale(0.5f);
            stage.layer->addChild(label);
        } else {
            // The number makes each TrueType text different, whereas the bitmap labels above all
            // show the same one.
            engine::TrueTypeLabel* label =
                engine::TrueTypeLabel::create("Player " + std::to_string(i), kFonts + "/HostSans.ttf", 18.0f);
            label->setPosition(x, y);
            stage.layer->addChild(label);
        }
    }
    engine::Director& director = engine::Director::instance();
    for (int i = 0; i < 3; ++i) {  // warm-up: the TrueType labels render their textures
        director.drawFrame();
    }
    // Waits for the warm-up frames' drawing, which would otherwise run on into the first timed
    // frame.
    glFinish();
    const std::size_t before = bench_support::allocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        director.drawFrame();
        // Drawing calls may return before the work is done; finishing here puts a frame's drawing
        // into its own time.
        glFinish();
        ++frames;
    }
    report(state, before, frames);
    stage.close();
}
BENCHMARK(BM_DrawLabels)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// Draws frames while the label counts up, a new text every frame.
template <typename Label>
void countEveryFrame(benchmark::State& state, Stage& stage, Label* label) {
    label->setPosition(480, 320);
    stage.layer->addChild(label);
    engine::Director& director = engine::Director::instance();
    // Draws the label once before the count begins, so its first-time work is left out of the
    // allocations per frame.
    director.drawFrame();
    // Kept outside the loop and reused. The counter has seven digits from 1000000 to 9999999,
    // short enough for the usual standard libraries to hold in the string itself, so the loop's
    // own text adds no allocation.
    std::string text;
    long value = 1000000;
    const std::size_t before = bench_support::allocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        text = std::to_string(value++);
        label->setString(text);
        director.drawFrame();
        glFinish();
        ++frames;
    }
    report(state, before, frames);
    // Closes the stage the caller opened, so callers must not close it again or use the label
    // afterwards.
    stage.close();
}

void BM_CountingBitmapFontLabel(benchmark::State& state) {
    Stage stage;
    if (stage.open(state)) {
        countEveryFrame(state, stage, engine::BitmapFontLabel::create("0", kFonts + "/HostSans.fnt"));
    }
}
BENCHMARK(BM_CountingBitmapFontLabel)->Unit(benchmark::kMicrosecond);

// A coin counter in a TrueType label: each frame's text fits the texture of the first, which is
// rendered into in place.
void BM_CountingTrueTypeLabel(benchmark::State& state) {
    Stage stage;
    if (stage.open(state)) {
        // The starting text has seven digits, as many as the counter's first value, 1000000.
        countEveryFrame(state, stage,
                        engine::TrueTypeLabel::create("8888888", kFonts + "/HostSans.ttf", 24.0f));
    }
}
BENCHMARK(BM_CountingTrueTypeLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
