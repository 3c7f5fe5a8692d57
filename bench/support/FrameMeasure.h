#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace bench_support {

// Runs the benchmark's iterations as frames of the engine's director, after `warmupFrames` frames
// that let shaders, textures and scratch buffers settle. Each frame ends with glFinish so the GL
// work is counted; `beforeFrame` (may be empty) runs ahead of each frame, warm-up included.
// Reports "allocs_per_frame" and "fps".
void measureFrames(benchmark::State& state, int warmupFrames, const std::function<void()>& beforeFrame = {});

}  // namespace bench_support
