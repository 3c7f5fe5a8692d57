/*
 * Drives a game layer by hand and compares what reaches a recording screen on the screen stack.
 * Touches enter in window pixels with y pointing up, pass through the layer and the stack's
 * scaling, and end as short lines of text in a journal that the fixture shares with the screen.
 * Back and home keys wait for the next RunFrame, which passes them to the screen ahead of its
 * update. Window settings are global, so a test has to set them, directly or through FitWindow,
 * before it sends a touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Screens/LMRActivityCallbacks.h"
#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRGameScene.h"
#include "LMREngine/Tweens/LMRTweener.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Touch.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/ScreenTestSupport.h"

using lumora::EngineUtils;
using lumora::LMRGameLayer;
using lumora::LMRScreenManager;
using testing_support::RecordingScreen;

namespace {

class LMRGameLayerTest : public testing::Test {
protected:
    void SetUp() override {
        layer = new LMRGameLayer();
        screen = new RecordingScreen("S", journal);
        RecordingScreen::stack()->AddScreen(screen);
        // Whatever the screen recorded while it was being added is dropped, so each test starts
        // from an empty journal.
        journal.clear();
    }
    void TearDown() override {
        // The fixture holds the reference that came with new for each touch and gives it back
        // here, after the test body has finished with the layer.
        for (engine::Touch* touch : touches) {
            touch->release();
        }
        layer->release();
    }
    // The stack passes window pixels on unchanged: factor 1, no offsets, not HD.
    void windowPixelsReachTheScreen(int windowHeight) {
        EngineUtils* settings = EngineUtils::GetInstance();
        // The height is needed to turn y over: a touch at 700 in a window of 720 comes out at 20.
        settings->windowHeight = windowHeight;
        settings->setResolutionHandler(1.0f);
        settings->setscreenWidthOffset(0);
        settings->setscreenHeightOffset(0);
        settings->setIsHDDisplay(false);
    }
    engine::Touch* touch(float x, float y) {
        // The id is the number of touches made so far, so fingers within one test get 0, 1, 2 and
        // are never confused.
        touches.push_back(new engine::Touch(static_cast<int>(touches.size()), {x, y}));
        return touches.back();
    }
    static engine::TouchSet set(std::initializer_list<engine::Touch*> list) {
        engine::TouchSet made;
        for (engine::Touch* t : list) {
            made.add(t);
        }
        return made;
    }
    // Taking also empties the journal, so each call returns just the lines since the last one.
    // Draw lines are left out; the frame order test reads the journal directly because it needs
    // them.
    std::vector<std::string> take() { return testing_support::takeWithoutDrawing(journal); }
    using Lines = std::vector<std::string>;

    // Declared before the two scopes, and so destroyed after them, because the screen keeps
    // writing to it for as long as it lives.
    std::vector<std::string> journal;
    testing_support::DisplayScope display;
    testing_support::ScreenStackScope scope;
    LMRGameLayer* layer = nullptr;
    RecordingScreen* screen = nullptr;
    std::vector<engine::Touch*> touches;
};

TEST_F(LMRGameLayerTest, WindowTableToFactorOffsetsAndBars) {
    struct Case {
        float width, height;
        float factor;
        int widthOffset, heightOffset;
        LMRScreenManager::Bar left, right, bottom, top;
    };
    // The factor is the smaller of width / 960 and height / 640, and the offsets centre the scaled
    // area. For 1024 x 768 that is 1024 / 960, and (768 - 682.67) / 2 is cut to 42. In these rows
    // a side bar's width is the width offset less the whole part of 88 times the factor: 270 - 148
    // = 122. A negative width puts the bar outside the window, as from 1117 back to 1024.
    const Case cases[] = {
        {1280, 720, 1.125f, 100, 0, {0, 0, 1, 720}, {1279, 0, 1, 720}, {0, 0, 1280, 0}, {0, 720, 1280, 0}},
        {1024,
         768,
         1024.0f / 960.0f,
         0,
         42,
         {0, 0, -93, 768},
         {1117, 0, -93, 768},
         {0, 0, 1024, 42},
         {0, 726, 1024, 42}},
        {800, 480, 0.75f, 40, 0, {0, 0, -26, 480}, {826, 0, -26, 480}, {0, 0, 800, 0}, {0, 480, 800, 0}},
        {1440, 960, 1.5f, 0, 0, {0, 0, -132, 960}, {1572, 0, -132, 960}, {0, 0, 1440, 0}, {0, 960, 1440, 0}},
        {2160,
         1080,
         1.6875f,
         270,
         0,
         {0, 0, 122, 1080},
         {2038, 0, 122, 1080},
         {0, 0, 2160, 0},
         {0, 1080, 2160, 0}},
    };
    auto same = [](const LMRScreenManager::Bar& a, const LMRScreenManager::Bar& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Switched off before each fit so that the check below proves FitWindow itself turns it
        // on.
        EngineUtils::GetInstance()->setIsHDDisplay(false);
        layer->FitWindow({c.width, c.height});
        const EngineUtils* settings = EngineUtils::GetInstance();
        EXPECT_TRUE(settings->getIsHDDisplay());
        EXPECT_EQ(settings->designWidth, 480);
        EXPECT_EQ(settings->designHeight, 320);
        EXPECT_EQ(settings->windowWidth, static_cast<int>(c.width));
        EXPECT_EQ(settings->windowHeight, static_cast<int>(c.height));
        EXPECT_FLOAT_EQ(settings->getResolutionHandler(), c.factor);
        EXPECT_EQ(settings->getscreenWidthOffset(), c.widthOffset);
        EXPECT_EQ(settings->getscreenHeightOffset(), c.heightOffset);
        LMRScreenManager::Bar bars[4];
        LMRScreenManager::GetBlackFrameBars(bars);
        EXPECT_TRUE(same(bars[0], c.left));
        EXPECT_TRUE(same(bars[1], c.right)) << bars[1].x << " " << bars[1].w;
        EXPECT_TRUE(same(bars[2], c.bottom));
        EXPECT_TRUE(same(bars[3], c.top));
    }
    // The centre of a 1280 x 720 window is the centre of the design area.
    layer->FitWindow({1280, 720});
    engine::Touch* centre = touch(640, 360);
    layer->onTouchesBegan(set({centre}));
    // Without offset and scale, x is (640 - 100) / 1.125 = 480 and y is 360 / 1.125 = 320; HD then
    // halves both.
    EXPECT_EQ(take(), (Lines{"S down 240,160"}));
}

TEST_F(LMRGameLayerTest, TouchesFlipYAndTruncate) {
    windowPixelsReachTheScreen(720);
    engine::Touch* finger = touch(10.9f, 700.0f);
    layer->onTouchesBegan(set({finger}));
    finger->moveTo({640.0f, 360.0f});
    layer->onTouchesMoved(set({finger}));
    layer->onTouchesEnded(set({finger}));
    // The fraction of 10.9 is cut off, and y is counted from the top: 720 - 700 = 20.
    EXPECT_EQ(take(), (Lines{"S down 10,20", "S move 640,360", "S up 640,360"}));
    EXPECT_EQ(layer->touchCount(), 0u);
}

TEST_F(LMRGameLayerTest, TwoFingersPinchAndAThirdRestartsThePinch) {
    windowPixelsReachTheScreen(720);
    engine::Touch* first = touch(100, 300);
    engine::Touch* second = touch(300, 300);
    layer->onTouchesBegan(set({first}));
    layer->onTouchesBegan(set({second}));
    EXPECT_EQ(take(), (Lines{"S down 100,420"}));  // the second finger sends no touch-down
    EXPECT_FLOAT_EQ(layer->pinchDistance(), 200.0f);

    second->moveTo({340, 300});
    layer->onTouchesMoved(set({second}));
    second->moveTo({320, 300});
    layer->onTouchesMoved(set({second}));
    // Each factor compares with the previous event, not with the start: going from 200 to 240
    // gives 1.1, and going back to 220 gives 0.95 although that is still wider than 200. Both fit
    // 1 plus the change divided by 400. The centre is the midpoint, (100 + 340) / 2 = 220.
    EXPECT_EQ(take(),
              (Lines{"S pinch 1.100000 220.000000 420.000000", "S pinch 0.950000 210.000000 420.000000"}));

    // A third finger: no touch-down, the pinch restarts from the first two.
    first->moveTo({120, 300});
    engine::Touch* third = touch(0, 0);
    layer->onTouchesBegan(set({third}));
    EXPECT_EQ(take(), Lines{});
    // The first finger moved to 120 without an event, so this 200 is 320 - 120, measured afresh
    // when the third finger landed.
    EXPECT_FLOAT_EQ(layer->pinchDistance(), 200.0f);
    EXPECT_FLOAT_EQ(layer->pinchCentre().x, 220.0f);
    third->moveTo({5, 5});
    layer->onTouchesMoved(set({third}));
    // A finger outside the pair still causes a pinch line, but its factor is 1 because the first
    // two have not moved.
    EXPECT_EQ(take(), (Lines{"S pinch 1.000000 220.000000 420.000000"}));

    // Lifting fingers: each sends its touch-up; one finger left moves plainly.
    layer->onTouchesEnded(set({third, first}));
    // The lines follow the order of the set, not the order in which the fingers came down.
    EXPECT_EQ(take(), (Lines{"S up 5,715", "S up 120,420"}));
    second->moveTo({330, 310});
    layer->onTouchesMoved(set({second}));
    EXPECT_EQ(take(), (Lines{"S move 330,410"}));
}

// Writes each step of the frame into the journal.
class FrameProbe : public engine::Object {
public:
    explicit FrameProbe(std::vector<std::string>& journal) : journal_(journal) {}
    ~FrameProbe() override = default;
    void onNotification(engine::Object*) { journal_.push_back("notification"); }
    void onTweenValue(engine::Object*) { journal_.push_back("tween"); }
    void onGlideValue(engine::Object*) { journal_.push_back("glide"); }

private:
    std::vector<std::string>& journal_;
};

TEST_F(LMRGameLayerTest, FrameOrderNotificationsTweensGlidesUpdateDraw) {
    // The probe lives on the stack, so the observer and both kinds of tween are removed at the end
    // of the test, before it goes out of scope.
    FrameProbe probe(journal);
    auto* glider = new lumora::LMRBasicObject();
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    centre->addObserver(&probe, &FrameProbe::onNotification, "FrameProbe");
    centre->postNotification("FrameProbe");
    lumora::Tweener::AddTween(lumora::kTweenEaseNone, 0, 1, 5, &probe, nullptr, &FrameProbe::onTweenValue);
    lumora::LMRTweener::AddTween(glider, 100, 0, 10, &probe, nullptr, &FrameProbe::onGlideValue);
    layer->setShouldResetShader(true);
    engine::Clock::setFixedMilliseconds(1766700000123);

    layer->RunFrame();
    EXPECT_EQ(journal, (Lines{"notification", "tween", "glide", "S update", "S draw"}));
    // The screen is given the clock's full milliseconds, with nothing rounded to seconds.
    EXPECT_EQ(screen->lastMilliseconds, 1766700000123);
    EXPECT_FALSE(layer->getShouldResetShader());

    // The clock is shared by the whole process, so the fixed time must not stay behind for later
    // tests.
    engine::Clock::useSystemTime();
    centre->removeObserver(&probe, "FrameProbe");
    lumora::Tweener::RemoveAllTweens();
    lumora::LMRTweener::RemoveAllTweens();
    glider->release();
}

TEST_F(LMRGameLayerTest, BackKeysOfTheLayerAndTheActivityReachTheTopScreenNextFrame) {
    testing_support::LogCapture log;
    layer->onBackKey();
    EXPECT_TRUE(lumora::HandleActivityBackButton());
    EXPECT_TRUE(log.contains("back : nativeHandleBackButton"));
#ifdef GLH_HAVE_JNI
    // With JNI built in, the exported entry point adds a third key press, and the expected list
    // grows by one line.
    EXPECT_EQ(Java_com_lumora_lmrjavalib_LMRActivity_nativeHandleBackButton(nullptr, nullptr), JNI_TRUE);
    const char* expected[] = {"S back", "S back", "S back", "S update"};
#else
    const char* expected[] = {"S back", "S back", "S update"};
#endif
    // Nothing has arrived yet: the presses are held back, and the next frame delivers them one by
    // one before its single update.
    EXPECT_EQ(take(), Lines{});
    layer->RunFrame();
    EXPECT_EQ(take(), Lines(std::begin(expected), std::end(expected)));
}

TEST_F(LMRGameLayerTest, ActivityHomeKeyFromItsThreadPausesTheMusic) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setBackend(nullptr);
    audio.playBackgroundMusic("theme.ogg", true);
    std::thread activity([] {
#ifdef GLH_HAVE_JNI
        Java_com_lumora_lmrjavalib_LMRActivity_nativeHandleHomeButton(nullptr, nullptr);
#else
        lumora::HandleActivityHomeButton();
#endif
    });
    // Joining first makes sure the handler has finished, so the music state is read after the
    // change and without a race.
    activity.join();
    // The music has stopped before any frame has run; only the screen's own "home" line waits for
    // RunFrame.
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    layer->RunFrame();
    EXPECT_EQ(take(), (Lines{"S home", "S update"}));
    audio.stopBackgroundMusic();
}

TEST(LMRGameScene, RecordsTheRootLayerAndAddsItAsItsOnlyChild) {
    auto* layer = new LMRGameLayer();
    auto* scene = new lumora::LMRGameScene(layer);
    // The layer is recorded as soon as the scene is constructed, before init() adds it as a child.
    EXPECT_EQ(EngineUtils::GetInstance()->rootLayer, layer);
    ASSERT_TRUE(scene->init());
    ASSERT_EQ(scene->children().size(), 1u);
    EXPECT_EQ(scene->children()[0], layer);
    scene->release();
    // This gives back the test's own reference from new, which is separate from whatever the scene
    // did with the layer.
    layer->release();
    // Cleared so that the global settings do not keep pointing at a layer this test has let go.
    EngineUtils::GetInstance()->rootLayer = nullptr;
}

}  // namespace
