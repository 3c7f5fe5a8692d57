// Director frames with draws off: the screens step exactly as in drawn frames (a display object's
// animation advances in its Draw, a hidden one's does not, a glide moves), nothing reaches the
// surface, and once draws are back the picture is the one drawn frames would have left.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRGameScene.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/LMRTweener.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/ScreenTestSupport.h"

namespace {

using testing_support::HeadlessGL;

struct Step {
    float blinkingFrame;
    float hiddenFrame;
    float glideX;
};

struct FrameRun {
    std::vector<Step> steps;
    std::vector<std::uint8_t> afterFirst;  // the surface after the first frame
    std::vector<std::uint8_t> beforeLast;  // after the last frame but one
    std::vector<std::uint8_t> afterLast;
};

// Ten director frames of a screen holding a blinking object (the sheet's red and green tiles, two
// frames each), a hidden animated one and a glide; draws off from the second frame to the ninth
// when asked.
FrameRun tenFrames(bool drawsOffBetween) {
    HeadlessGL gl(64, 64);
    EXPECT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope display;
    testing_support::ScreenStackScope stack;
    auto* layer = new lumora::LMRGameLayer();
    auto* scene = new lumora::LMRGameScene(layer);
    EXPECT_TRUE(scene->init());
    layer->release();
    engine::Director::instance().runWithScene(scene);
    scene->release();

    lumora::LMRTexture2D* tiles = lumora::LMRTextureCache::LoadTexture("tiles", false, "png");
    auto* screen = new lumora::LMRGameScreen();
    auto* blinking = new lumora::LMRBasicObject();
    blinking->InitializeAnimationWithbaseX(0, 0, 1, 1, 0, 2, 0.5f, 2, tiles);
    blinking->SetScalingFactor(200);
    blinking->SetPosition(300, 200);
    auto* hidden = new lumora::LMRBasicObject();
    hidden->InitializeAnimationWithbaseX(0, 0, 1, 1, 0, 2, 0.5f, 2, tiles);
    hidden->SetVisible(false);
    screen->addDisplayChild(blinking);  // the screen takes them over
    screen->addDisplayChild(hidden);
    lumora::LMRTweener::AddTween(blinking, 320, 200, 8, nullptr, nullptr, nullptr);
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(screen);

    FrameRun run;
    const std::size_t depth = engine::MatrixStack::instance().depth();
    for (int frame = 1; frame <= 10; ++frame) {
        engine::GLState::setDrawsEnabled(!(drawsOffBetween && frame >= 2 && frame <= 9));
        engine::Director::instance().drawFrame();
        run.steps.push_back({blinking->getCurrentFrame(), hidden->getCurrentFrame(), blinking->GetX()});
        EXPECT_EQ(engine::MatrixStack::instance().depth(), depth) << "frame " << frame;
        gl.readBack();
        if (frame == 1)
            run.afterFirst = gl.pixels();
        if (frame == 9)
            run.beforeLast = gl.pixels();
        if (frame == 10)
            run.afterLast = gl.pixels();
    }
    engine::GLState::setDrawsEnabled(true);
    lumora::LMRTweener::RemoveAllTweens();
    testing_support::ScreenStackScope::reset();
    lumora::LMRTextureCache::UnloadTexture("tiles");
    return run;
}

TEST(FramesWithoutDraws, StepTheScreensAsDrawnFramesDoAndLeaveTheSurfaceAlone) {
    const FrameRun drawn = tenFrames(false);
    const FrameRun undrawn = tenFrames(true);
    ASSERT_EQ(drawn.steps.size(), undrawn.steps.size());
    for (std::size_t i = 0; i < drawn.steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(undrawn.steps[i].blinkingFrame, drawn.steps[i].blinkingFrame);
        EXPECT_EQ(undrawn.steps[i].hiddenFrame, drawn.steps[i].hiddenFrame);
        EXPECT_EQ(undrawn.steps[i].glideX, drawn.steps[i].glideX);
    }
    // The blink did run, the hidden object kept its frame and the glide moved it.
    EXPECT_NE(drawn.steps[2].blinkingFrame, drawn.steps[0].blinkingFrame);
    EXPECT_EQ(drawn.steps.back().hiddenFrame, 0.0f);
    EXPECT_NE(drawn.steps.back().glideX, drawn.steps[0].glideX);

    // Drawn frames change the picture as the tile blinks and moves; frames without draws leave the
    // first frame's picture, not even cleared; the frame drawn after them is the drawn run's.
    EXPECT_NE(drawn.beforeLast, drawn.afterFirst);
    EXPECT_EQ(undrawn.beforeLast, undrawn.afterFirst);
    EXPECT_EQ(undrawn.afterLast, drawn.afterLast);
    EXPECT_NE(undrawn.afterLast, undrawn.afterFirst);
}

// What is drawn into a render texture makes a picture (a half-size copy of a sheet), not the frame:
// it arrives with draws off, which are off again after it.
TEST(FramesWithoutDraws, ARenderTextureStillGetsWhatIsDrawnIntoIt) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 0);  // opaque red
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 255;
    engine::Texture2D* picture = engine::Texture2D::createWithRGBA(pixels.data(), 4, 4);
    engine::RenderTexture* target = engine::RenderTexture::create(4, 4);
    ASSERT_NE(target, nullptr);
    engine::GLState::setDrawsEnabled(false);
    target->begin();
    picture->drawAtPoint(0, 0);
    target->end();
    EXPECT_FALSE(engine::GLState::drawsEnabled());
    engine::GLState::setDrawsEnabled(true);
    std::vector<unsigned char> drawn;
    target->readPixels(drawn);
    ASSERT_EQ(drawn.size(), pixels.size());
    EXPECT_EQ(std::vector<std::uint8_t>(drawn.begin(), drawn.end()), pixels);
    target->release();
    picture->release();
}

}  // namespace
