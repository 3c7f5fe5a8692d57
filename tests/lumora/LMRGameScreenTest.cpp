/*
 * Exercises the camera and the child list of a game screen: zoom and scroll switches, dragging,
 * pinching, coordinate conversion and drawing order. Each test gets a new screen, but camera, zoom
 * and world size live in the shared EngineUtils object, so a test drives the screen through its
 * touch handlers and reads the outcome from those settings. SetUp fixes the view and world sizes
 * first because the expected camera positions depend on them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LMREngine/Display/DisplayContainer.h"
#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "tests/support/LumoraDisplay.h"

using lumora::EngineUtils;
using lumora::LMRBasicObject;
using lumora::LMRGameScreen;

namespace {

class LMRGameScreenTest : public testing::Test {
protected:
    // The display member already exists here and outlives TearDown, since googletest builds the
    // fixture before SetUp and destroys it after TearDown.
    void SetUp() override {
        screen = new LMRGameScreen();
        // A world that just fits the 480 x 320 view.
        EngineUtils* settings = EngineUtils::GetInstance();
        settings->designWidth = 480;
        settings->designHeight = 320;
        settings->setWorldWidth(480);
        settings->setWorldHeight(320);
    }
    void TearDown() override { screen->release(); }

    testing_support::DisplayScope display;
    LMRGameScreen* screen = nullptr;
};

TEST_F(LMRGameScreenTest, NewScreenAndZoomSwitches) {
    EXPECT_FALSE(screen->IsZoomEnabled());
    EXPECT_FALSE(screen->IsScreenScrollEnabled());
    EXPECT_EQ(screen->GetTextureNames(), nullptr);
    EXPECT_EQ(screen->GetTextureSlotCount(), 0u);
    EXPECT_EQ(screen->GetTextureNameList()->count(), 0u);
    screen->EnableZoom();
    EXPECT_TRUE(screen->IsZoomEnabled());
    screen->DisableZoom();
    EXPECT_FALSE(screen->IsZoomEnabled());
    // Scrolling was off on the new screen and EnableScreenScroll was not called, so the zoom
    // switches turned it on.
    EXPECT_TRUE(screen->IsScreenScrollEnabled());
    screen->EnableZoom();
    screen->LoadContent();  // the base switches zoom off
    EXPECT_FALSE(screen->IsZoomEnabled());
}

TEST_F(LMRGameScreenTest, ScrollingNeedsTwoMovesPerGesture) {
    EngineUtils* settings = EngineUtils::GetInstance();
    settings->setScreenZoomFactor(2.0f);  // a world twice the view: the camera may move 480 x 320
    screen->EnableScreenScroll();
    screen->HandleTouchMoveAtX(100, 100);
    screen->HandleTouchMoveAtX(110, 100);
    EXPECT_EQ(settings->getCameraX(), 0.0f);
    // The third move is the first to shift the camera, by the last recorded point minus the new
    // one: 110 - 100 = 10 in x and 100 - 90 = 10 in y. The next move adds 100 - 50 = 50, which
    // gives 60.
    screen->HandleTouchMoveAtX(100, 90);
    EXPECT_EQ(settings->getCameraX(), 10.0f);
    EXPECT_EQ(settings->getCameraY(), 10.0f);
    screen->HandleTouchMoveAtX(50, 90);
    EXPECT_EQ(settings->getCameraX(), 60.0f);
    // After the touch-up the next gesture again records two moves first.
    screen->HandleTouchEndAtX(50, 90);
    screen->HandleTouchMoveAtX(40, 90);
    screen->HandleTouchMoveAtX(30, 90);
    EXPECT_EQ(settings->getCameraX(), 60.0f);
    // Adds 30 - 20 = 10 to the 60 from before; the jump from 50 to 40 between the gestures does
    // not count.
    screen->HandleTouchMoveAtX(20, 90);
    EXPECT_EQ(settings->getCameraX(), 70.0f);

    // With zoom 1 the world fits the view and the clamp holds the camera at 0.
    settings->setScreenZoomFactor(1.0f);
    screen->HandleTouchMoveAtX(1000, 90);
    EXPECT_EQ(settings->getCameraX(), 0.0f);
}

TEST_F(LMRGameScreenTest, PinchFollowsTheCentreAndConversionsRoundTrip) {
    EngineUtils* settings = EngineUtils::GetInstance();
    screen->HandlePinchZoom(2.0f, {100, 50}, 1);
    EXPECT_EQ(settings->getScreenZoomFactor(), 1.0f);  // zoom disabled: nothing
    screen->EnableZoom();
    // The same pinch now takes effect, and the camera ends at a tenth of the centre: 100 gives 10
    // and 50 gives 5.
    screen->HandlePinchZoom(2.0f, {100, 50}, 1);
    EXPECT_EQ(settings->getScreenZoomFactor(), 2.0f);
    EXPECT_FLOAT_EQ(settings->getCameraX(), 10.0f);
    EXPECT_FLOAT_EQ(settings->getCameraY(), 5.0f);

    settings->setCameraX(10.0f);
    // With camera 10 and zoom 2, (50 + 10) / 2 = 30, and back again 30 * 2 - 10 = 50.
    EXPECT_FLOAT_EQ(LMRGameScreen::ScreenToWorldX(50.0f), 30.0f);
    EXPECT_FLOAT_EQ(LMRGameScreen::WorldToScreenX(30.0f), 50.0f);
    settings->setCameraX(0.0f);
    settings->setScreenZoomFactor(1.0f);
    EXPECT_FLOAT_EQ(LMRGameScreen::ScreenToWorldX(123.0f), 123.0f);
    EXPECT_EQ(LMRGameScreen::Clamp(5, 0, 3), 3);
    EXPECT_EQ(LMRGameScreen::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(LMRGameScreen::Clamp(2, 0, 3), 2);
}

TEST_F(LMRGameScreenTest, ViewPointsTurnToYUpByOrientationAndTablet) {
    struct Case {
        int orientation;
        bool tablet;
        engine::Point expected;
    };
    // The expected points for (100, 76) work out as follows. Orientation 1 keeps the axes and
    // flips y: 480 - 76 = 404. Orientation 0 swaps them: x is 320 - 76 = 244 and y is 480 - 100 =
    // 380. On a tablet the point is halved to (50, 38) and the sides are 512 and 384, so 512 - 38
    // = 474, 384 - 38 = 346 and 512 - 50 = 462.
    const Case cases[] = {
        {1, true, {50, 474}},
        {1, false, {100, 404}},
        {0, true, {346, 462}},
        {0, false, {244, 380}},
    };
    for (const Case& c : cases) {
        EngineUtils* settings = EngineUtils::GetInstance();
        settings->setLMRUIInterfaceOrientation(
            static_cast<lumora::LMR_UI_INTERFACE_ORIENTATION>(c.orientation));
        settings->setCurrentPlatform(c.tablet ? lumora::PLATFORM_TABLET : lumora::PLATFORM_DEFAULT);
        const engine::Point at = LMRGameScreen::convertViewPointToOpenGL({100, 76});
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.orientation << c.tablet;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.orientation << c.tablet;
    }
}

TEST_F(LMRGameScreenTest, ContainerKeepsDrawingOrderAndIgnoresStrangers) {
    std::vector<LMRBasicObject*> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(new LMRBasicObject());
        screen->addDisplayChild(objects.back());  // the screen takes the reference
    }
    auto* stranger = new LMRBasicObject();
    auto order = [&] {
        std::vector<LMRBasicObject*> now;
        for (std::size_t i = 0; i < screen->displayChildCount(); ++i) {
            now.push_back(screen->displayChildAt(i));
        }
        return now;
    };
    screen->setIndex(0, objects[2]);
    EXPECT_EQ(order(), (std::vector<LMRBasicObject*>{objects[2], objects[0], objects[1]}));
    // Top means the highest index, so the object moves from the front of the list to its end.
    screen->setToTop(objects[2]);
    EXPECT_EQ(order(), (std::vector<LMRBasicObject*>{objects[0], objects[1], objects[2]}));
    screen->setIndex(0, stranger);
    screen->setToTop(stranger);
    screen->removeDisplayChild(stranger);
    EXPECT_EQ(order(), (std::vector<LMRBasicObject*>{objects[0], objects[1], objects[2]}));
    EXPECT_EQ(screen->getIndexOfDisplayChild(stranger), lumora::DisplayContainer::kNotAChild);
    EXPECT_EQ(screen->getIndexOfDisplayChild(objects[1]), 1u);
    // Removal drops the screen's reference. This extra one keeps the object alive so that its
    // count can still be read, and the test must give it back itself.
    objects[1]->retain();
    screen->removeDisplayChild(objects[1]);
    EXPECT_EQ(objects[1]->retainCount(), 1);
    objects[1]->release();
    screen->removeAllDisplayChildren();
    EXPECT_EQ(screen->displayChildCount(), 0u);
    stranger->release();
}

}  // namespace
