#pragma once

// Header only, as the machine stage: the support library links the engine alone.

#include <GLES2/gl2.h>

#include <functional>

#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRGameScene.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"

namespace bench_support {

// Draws `count` frames of the director and waits for their GL work.
inline void drawFrames(int count) {
    for (int i = 0; i < count; ++i) {
        engine::Director::instance().drawFrame();
    }
    glFinish();
}

// The director running the framework's game scene over a fresh game layer on the context, one frame
// drawn so the layer has its screen stack.
inline void openGameScene(engine::HeadlessContext* context) {
    engine::Director& director = engine::Director::instance();
    director.setRenderContext(context);
    auto* layer = new lumora::LMRGameLayer();
    auto* scene = new lumora::LMRGameScene(layer);
    scene->init();
    layer->release();
    director.runWithScene(scene);
    scene->release();
    drawFrames(1);
}

// Ends what openGameScene started: the loading screen's state and the stack's screens, then
// `afterScreens` (may be empty) for what the benchmark set up on top, then the caches, the scene and
// the context.
inline void closeGameScene(const std::function<void()>& afterScreens = {}) {
    lumora::LMRLoadingScreen::GetInstance()->Reset();
    lumora::EngineUtils::GetInstance()->screenManager->RemoveAllScreens();
    if (afterScreens) {
        afterScreens();
    }
    lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
    lumora::LMRTextureCache::GetInstance()->forceRemoveAllTextures();
    engine::Director& director = engine::Director::instance();
    director.end();
    lumora::EngineUtils::GetInstance()->rootLayer = nullptr;
    releaseDrawing();
}

}  // namespace bench_support
