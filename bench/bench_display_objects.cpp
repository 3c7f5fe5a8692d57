// Frame time of many framework display objects drawn headless at 960x640 (half playing a sprite
// animation, half stepping through a grid of cells), and the heap allocations a steady frame makes
// (goal: none).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"

namespace {

// The sheet is kFrames * kCell = 256 pixels wide and 32 high. The image and its description are
// both computed from these two constants, so changing one keeps them in step.
constexpr int kFrames = 8;
constexpr int kCell = 32;  // HD pixels: 16 points

// A sheet of eight 32 x 32 cells in one row, written where the asset lookup finds it, and its
// description read into the sprite cache as the animation "bench/f0".."bench/f7".
std::string prepareSheet() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glh_bench_display";
    std::filesystem::create_directories(folder);
    // Four bytes per pixel, 8 * 32 * 32 * 4 = 32768 bytes, with the cells side by side in one
    // image.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kFrames * kCell * kCell * 4));
    // The index is the byte offset of a pixel, and the casts wrap the colours modulo 256: at i =
    // 400 red is 1200 mod 256 = 176. Alpha stays 255, so any translucency comes from the objects'
    // own colour.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<std::uint8_t>(i * 3);
        rgba[i + 1] = 180;
        rgba[i + 2] = static_cast<std::uint8_t>(i / 7);
        rgba[i + 3] = 255;
    }
    engine::Image::writePng((folder / "bench_sheet-hd.png").string(), kFrames * kCell, kCell, rgba.data(),
                            false);
    engine::FileUtils::setAssetFolders({folder.string()});

    std::string description = R"({"meta": {"image": "bench_sheet-hd.png"}, "frames": [)";
    // Cell 3, for example, becomes "bench/f3.png" at x = 96, y = 0, 32 x 32. The comma goes before
    // every entry but the first, which keeps the array valid JSON.
    for (int i = 0; i < kFrames; ++i) {
        const std::string x = std::to_string(i * kCell);
        const std::string size = std::to_string(kCell);
        description += (i ? "," : "") + std::string(R"({"filename": "bench/f)") + std::to_string(i) +
                       R"(.png", "frame": {"x": )" + x + R"(, "y": 0, "w": )" + size + R"(, "h": )" + size +
                       R"(}, "rotated": false, "sourceSize": {"w": )" + size + R"(, "h": )" + size +
                       R"(}, "spriteSourceSize": {"x": 0, "y": 0}})";
    }
    description += "]}";
    lumora::LMRSpriteFrameCache::GetInstance()->AddFramesFromDict(description, false);
    return "bench_sheet";
}

// The caller owns the returned objects and has to release each of them. They share one texture,
// which must stay loaded for as long as they are drawn.
std::vector<lumora::LMRBasicObject*> makeObjects(int count, lumora::LMRTexture2D* texture) {
    std::vector<lumora::LMRBasicObject*> objects;
    objects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* object = new lumora::LMRBasicObject();
        if (i % 2 == 0) {
            object->PlayAnimationWithName("bench", 0.5f);
        } else {
            // The cell size is given in points, 32 / 2 = 16, whereas the sheet's description gives
            // it in HD pixels.
            object->InitializeAnimationWithbaseX(0, 0, kCell / 2, kCell / 2, 0, kFrames, 1.0f, kFrames,
                                                 texture);
        }
        object->SetTexture(texture);
        // Both multipliers are coprime to their moduli, so the pairs repeat only after 14570
        // objects and even 5000 objects have distinct positions. Object 13 lands at 481 % 470 = 11
        // and 689 % 310 = 69.
        object->SetPosition(static_cast<float>((i * 37) % 470), static_cast<float>((i * 53) % 310));
        object->SetRotation(static_cast<float>(i % 360));
        // Alpha runs from 0.5 to about 0.996 and never reaches 1, so every object is translucent.
        object->SetColor(1.0f, static_cast<float>(i % 256) / 255.0f, 0.5f,
                         0.5f + static_cast<float>(i % 128) / 256.0f);
        object->SetFlipHorizontal(i % 3 == 0);
        objects.push_back(object);
    }
    return objects;
}

void BM_DrawDisplayObjects(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    // The display settings come first, so that the sheet, the texture and the objects are all made
    // under the same HD mode and window size.
    settings->setIsHDDisplay(true);
    settings->SetWindowSize(960, 640);
    settings->setResolutionHandler(1.0f);

    engine::Director& director = engine::Director::instance();
    director.setRenderContext(context.get());
    const std::string sheet = prepareSheet();
    lumora::LMRTexture2D* texture = lumora::LMRTextureCache::LoadTexture(sheet, false, "png");
    if (texture->texture == nullptr) {
        state.SkipWithError("the sheet's texture did not load");
        return;
    }
    std::vector<lumora::LMRBasicObject*> objects = makeObjects(static_cast<int>(state.range(0)), texture);
    // The handler holds the vector by reference, so it has to be removed before the objects or the
    // vector go away.
    director.setFrameHandler([&objects]() {
        for (lumora::LMRBasicObject* object : objects) {
            object->Draw();
        }
    });
    bench_support::measureFrames(state, 3);

    // Teardown runs from user to resource: the handler goes before the objects it draws, and the
    // objects before the texture they use.
    director.setFrameHandler(nullptr);
    for (lumora::LMRBasicObject* object : objects) {
        object->release();
    }
    lumora::LMRTextureCache::UnloadTexture(sheet);
    lumora::LMRTextureCache::CleanUpTextures();
    lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
    bench_support::releaseDrawing();
}
BENCHMARK(BM_DrawDisplayObjects)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
