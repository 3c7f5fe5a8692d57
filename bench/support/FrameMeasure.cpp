/*
 * Gives drawing benchmarks their three stages: opening an offscreen context, measuring director
 * frames on it, and letting go of what was drawn. The measuring part takes clock and allocation
 * readings around the benchmark loop and divides the differences by the frames run.
 */
#include "bench/support/FrameMeasure.h"

#include <GLES2/gl2.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/CountedFrames.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"

namespace bench_support {

namespace {

double cpuMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

std::unique_ptr<engine::HeadlessContext> openHeadlessContext(benchmark::State& state) {
    // The final 0 keeps a platform already set in the environment. It has to be set before the
    // context is created, when EGL picks its display.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    std::string error;
    auto context = engine::HeadlessContext::create(960, 640, &error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    engine::AutoreleasePool::instance().bindToCurrentThread();
    return context;
}

FrameFigures measureFrames(benchmark::State& state, int warmupFrames,
                           const std::function<void()>& beforeFrame) {
    engine::Director& director = engine::Director::instance();
    for (int i = 0; i < warmupFrames; ++i) {
        if (beforeFrame) {
            beforeFrame();
        }
        director.drawFrame();
    }
    // Waits for the warm-up's GL work, which would otherwise be charged to the first measured
    // frame.
    glFinish();
    const std::uint64_t before = allocationCount();
    const double threadBefore = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double processBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    std::uint64_t frames = 0;
    {
        // The braces end the callgrind counting right after the loop, ahead of the arithmetic
        // below.
        const CountedFrames counted;
        for (auto _ : state) {
            if (beforeFrame) {
                beforeFrame();
            }
            director.drawFrame();
            glFinish();
            ++frames;
        }
    }
    // Read before the counters are filled, as adding entries to their map allocates.
    const std::uint64_t allocations = allocationCount() - before;
    FrameFigures figures;
    // A skipped benchmark runs no iterations, and its figures stay 0 instead of being divided by
    // zero.
    if (frames > 0) {
        const auto n = static_cast<double>(frames);
        figures.glThreadCpuMs = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - threadBefore) / n;
        figures.processCpuMs = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore) / n;
        figures.allocationsPerFrame = static_cast<double>(allocations) / n;
    }
    state.counters["allocs_per_frame"] = figures.allocationsPerFrame;
    // A rate counter is divided by the measured time when reported: 120 frames in 2 seconds show
    // as 60.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    return figures;
}

void releaseDrawing() {
    // The context is taken from the director last, so the steps before it still run with it in
    // place.
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::instance().removeAllTextures();
    engine::ShaderCache::instance().purge();
    engine::Director::instance().setRenderContext(nullptr);
}

}  // namespace bench_support
