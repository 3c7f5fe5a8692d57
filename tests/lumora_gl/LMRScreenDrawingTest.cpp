// What the screen stack puts on a surface: the letterbox bars around the design area; and what a
// screen gives back to the texture cache when it goes.
#include <gtest/gtest.h>

#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using testing_support::describe;
using testing_support::HeadlessGL;
using testing_support::rgbNear;

// Fits the design area into the surface's size, draws only the black frame over white, reads back.
void drawFrameOnly(HeadlessGL& gl) {
    auto* layer = new lumora::LMRGameLayer();
    layer->FitWindow({static_cast<float>(gl.width()), static_cast<float>(gl.height())});
    layer->release();
    gl.beginDirectDrawing(1, 1, 1, 1);
    lumora::EngineUtils::GetInstance()->screenManager->DrawBlackFrame();
    gl.readBack();
}

TEST(LMRScreenDrawing, WideWindowGetsSideBarsThatLeaveMarginsVisible) {
    testing_support::DisplayScope display;
    HeadlessGL gl(216, 108);  // 2:1 like 2160 x 1080: offset 27, inset 14, bars 13 wide
    ASSERT_TRUE(gl.ok()) << gl.error();
    drawFrameOnly(gl);
    for (int y : {0, 54, 107}) {
        EXPECT_TRUE(rgbNear(gl.pixel(0, y), 0, 0, 0)) << describe(gl.pixel(0, y));
        EXPECT_TRUE(rgbNear(gl.pixel(12, y), 0, 0, 0)) << describe(gl.pixel(12, y));
        EXPECT_TRUE(rgbNear(gl.pixel(13, y), 255, 255, 255)) << describe(gl.pixel(13, y));
        EXPECT_TRUE(rgbNear(gl.pixel(202, y), 255, 255, 255)) << describe(gl.pixel(202, y));
        EXPECT_TRUE(rgbNear(gl.pixel(203, y), 0, 0, 0)) << describe(gl.pixel(203, y));
        EXPECT_TRUE(rgbNear(gl.pixel(215, y), 0, 0, 0)) << describe(gl.pixel(215, y));
    }
}

TEST(LMRScreenDrawing, SquarerWindowGetsBarsAboveAndBelowOnly) {
    testing_support::DisplayScope display;
    HeadlessGL gl(96, 72);  // 4:3: factor 0.1, height offset 4, side bars outside the window
    ASSERT_TRUE(gl.ok()) << gl.error();
    drawFrameOnly(gl);
    for (int x : {0, 48, 95}) {
        EXPECT_TRUE(rgbNear(gl.pixel(x, 0), 0, 0, 0)) << describe(gl.pixel(x, 0));
        EXPECT_TRUE(rgbNear(gl.pixel(x, 3), 0, 0, 0)) << describe(gl.pixel(x, 3));
        EXPECT_TRUE(rgbNear(gl.pixel(x, 4), 255, 255, 255)) << describe(gl.pixel(x, 4));
        EXPECT_TRUE(rgbNear(gl.pixel(x, 67), 255, 255, 255)) << describe(gl.pixel(x, 67));
        EXPECT_TRUE(rgbNear(gl.pixel(x, 68), 0, 0, 0)) << describe(gl.pixel(x, 68));
    }
}

TEST(LMRScreenDrawing, ScreenGivesBackEachNamedTextureReference) {
    testing_support::DisplayScope display;
    HeadlessGL gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto* screen = new lumora::LMRGameScreen();
    for (int i = 0; i < 2; ++i) {
        lumora::LMRTextureCache::LoadTexture("tiles");
        screen->AddTextureName("tiles");
    }
    lumora::LMRTextureCache::LoadTexture("reel_01");
    EXPECT_EQ(lumora::LMRTextureCache::GetInstance()->referenceCountForName("tiles"), 2);
    screen->release();
    EXPECT_EQ(lumora::LMRTextureCache::GetInstance()->referenceCountForName("tiles"), -1);
    EXPECT_EQ(lumora::LMRTextureCache::GetInstance()->referenceCountForName("reel_01"), 1);
    lumora::LMRTextureCache::UnloadTexture("reel_01");
}

}  // namespace
