#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "engine/render/HeadlessContext.h"

namespace bench_support {

// A 960 x 640 headless GL ES 2 context on Mesa's surfaceless platform, with the autorelease pool
// bound to this thread; null, with the benchmark skipped and the reason given, where none opens.
std::unique_ptr<engine::HeadlessContext> openHeadlessContext(benchmark::State& state);

// A run of measured frames, each on average: the GL thread's CPU time, the process's (a software
// GL's drawing threads too) and the heap allocations.
struct FrameFigures {
    double glThreadCpuMs = 0;
    double processCpuMs = 0;
    double allocationsPerFrame = 0;
};

// Runs the benchmark's iterations as frames of the engine's director, after `warmupFrames` frames
// that let shaders, textures and scratch buffers settle. Each frame ends with glFinish so the GL
// work is counted; `beforeFrame` (may be empty) runs ahead of each frame, warm-up included.
// Reports "allocs_per_frame" and "fps". The measured frames are the ones callgrind counts
// (bench/support/CountedFrames.h).
FrameFigures measureFrames(benchmark::State& state, int warmupFrames,
                           const std::function<void()>& beforeFrame = {});

// The end of a drawing benchmark, before its context closes: drains the autorelease pool, drops the
// engine's textures and shaders and takes the context from the director.
void releaseDrawing();

}  // namespace bench_support
