// One frame of a full particle system (advance and draw as one batch) at 960x640, and the heap
// allocations a steady frame makes (goal: none).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Random.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/textures/TextureCache.h"

namespace {

engine::ParticleDescription fountain(int particles) {
    engine::ParticleDescription d;
    d.maxParticles = particles;
    d.life = 2.0f;
    d.lifeVariance = 0.5f;
    d.emissionRate = static_cast<float>(particles) / 1.5f;
    d.angle = 90;
    d.angleVariance = 30;
    d.speed = 200;
    d.speedVariance = 50;
    d.gravity = {0, -100};
    d.startSize = 12;
    d.startSizeVariance = 4;
    d.finishSize = 2;
    d.startColor = {1, 0.7f, 0.2f, 1};
    d.finishColor = {1, 0.1f, 0, 0};
    d.sourcePosition = {480, 100};
    d.sourcePositionVariance = {200, 0};
    return d;
}

void BM_ParticleFrame(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    engine::Random::cosmetic().seed(1);
    engine::Director& director = engine::Director::instance();
    director.setRenderContext(context.get());
    engine::Scene* scene = engine::Scene::create();
    engine::ParticleSystem* system =
        engine::ParticleSystem::createWithDescription(fountain(static_cast<int>(state.range(0))), nullptr);
    scene->addChild(system);
    director.runWithScene(scene);
    // Warm-up until the system is full, so each measured frame emits and retires particles.
    bench_support::measureFrames(state, 120, [system] { system->update(1.0f / 60.0f); });
    state.counters["particles"] = static_cast<double>(system->particleCount());
    director.end();
    bench_support::releaseDrawing();
}
BENCHMARK(BM_ParticleFrame)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
