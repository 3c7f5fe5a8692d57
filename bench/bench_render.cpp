// Frame time of the headless draw path for many textured quads at 960x640, and the heap
// allocations a steady frame makes (goal: none).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/Primitives.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace {

// Sprites plus a few primitives, as a screen of the game draws them.
class QuadLayer : public engine::Layer {
public:
    void draw() override {
        const engine::Point line[2] = {{10, 10}, {950, 630}};
        engine::Primitives::setDrawColor(1, 1, 1, 1);
        engine::Primitives::drawPoly(line, 2, false);
        engine::Primitives::drawSolidRect({0, 0}, {960, 20}, {0, 0, 0, 1});
    }
};

engine::Scene* makeScene(int quads) {
    std::vector<std::uint8_t> rgba(64 * 64 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // The index counts bytes, four to a pixel, and the cast keeps the low 8 bits: pixel 10 has
        // i = 40, so its red is 280 - 256 = 24.
        rgba[i] = static_cast<std::uint8_t>(i * 7);
        rgba[i + 1] = 200;
        rgba[i + 2] = 100;
        rgba[i + 3] = 255;
    }
    engine::Texture2D* texture = engine::Texture2D::createWithRGBA(rgba.data(), 64, 64);
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new QuadLayer();
    scene->addChild(layer);
    layer->release();
    for (int i = 0; i < quads; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        // The steps 37 and 53 share no factor with 960 and 640, so a position first repeats after
        // 1920 sprites. Sprite 100 lands at x = 3700 % 960 = 820 and y = 5300 % 640 = 180.
        sprite->setPosition(static_cast<float>((i * 37) % 960), static_cast<float>((i * 53) % 640));
        sprite->setRotation(static_cast<float>(i % 360));
        sprite->setColor(255, static_cast<std::uint8_t>(i % 256), 128);
        sprite->setOpacity(static_cast<std::uint8_t>(128 + i % 128));
        layer->addChild(sprite);
    }
    // Gives up this function's own reference; the sprites made above go on using the texture.
    texture->release();
    return scene;
}

void BM_DrawTexturedQuads(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    engine::Director& director = engine::Director::instance();
    director.setRenderContext(context.get());
    // The scene is built as this call's argument, so the director already has the context when the
    // texture is created.
    director.runWithScene(makeScene(static_cast<int>(state.range(0))));
    // Warm-up: the scene goes on stage, shaders and scratch buffers settle.
    bench_support::measureFrames(state, 3);
    // The scene ends before the drawing resources are released, and the context, a local of this
    // function, outlives both steps.
    director.end();
    bench_support::releaseDrawing();
}
// The line, the strip and the layer are the same at both sizes, so the difference between the two
// results is the cost of 4500 more quads.
BENCHMARK(BM_DrawTexturedQuads)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
