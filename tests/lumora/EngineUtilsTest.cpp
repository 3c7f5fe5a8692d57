/*
 * Exercises the settings singleton: start values, camera and zoom reset, the follow step, tablet
 * detection, window measuring, ownership of the version string and the launch callback.
 * GetInstance hands every test the same object, so a value set by one test is still there until
 * something resets it. Tests that depend on the display therefore open a DisplayScope before they
 * touch the settings, and the launch test clears its callback itself.
 */
#include <gtest/gtest.h>

#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "engine/base/String.h"
#include "tests/support/LumoraDisplay.h"

using lumora::EngineUtils;

namespace {

// Receiver for the launch callback that only counts calls. It derives from engine::Object, so the
// test ends it with release() and not delete.
class LaunchTarget : public engine::Object {
public:
    void launch() { ++launches; }
    int launches = 0;
};

}  // namespace

TEST(EngineUtils, OneInstanceWithItsStartValuesAndScreenStack) {
    testing_support::DisplayScope scope(false);
    EngineUtils* settings = EngineUtils::GetInstance();
    ASSERT_NE(settings->screenManager, nullptr);
    EXPECT_FLOAT_EQ(settings->getResolutionHandler(), 1.0f);
    EXPECT_FLOAT_EQ(settings->getScreenZoomFactor(), 1.0f);
    EXPECT_FLOAT_EQ(settings->getMaxZoomFactor(), 2.0f);
    EXPECT_FLOAT_EQ(settings->getPtmRatio(), 32.0f);
    EXPECT_FALSE(settings->getAutoNonRetinaTextureSupport());
    // A camera position other than 0 serves twice: it shows that a second GetInstance keeps state,
    // and later that the screen reset clears it.
    settings->setCameraX(12);
    EXPECT_EQ(EngineUtils::GetInstance(), settings);
    EXPECT_FLOAT_EQ(EngineUtils::GetInstance()->getCameraX(), 12);  // a second call resets nothing
    settings->setScreenZoomFactor(1.5f);
    settings->ResetScreenToOriginalSize();
    EXPECT_FLOAT_EQ(settings->getScreenZoomFactor(), 1.0f);
    EXPECT_FLOAT_EQ(settings->getCameraX(), 0.0f);
}

TEST(EngineUtils, FollowValueSnapsOnlyWithinTwo) {
    // A distance below 2 jumps to the target, in either direction; otherwise the step is the
    // distance divided by the divisor. From 0 to 2 with 20 gives 2 / 20 = 0.1, and from 10 to 0
    // with 4 gives 10 - 2.5 = 7.5.
    const struct {
        float current, target, divisor, expected;
    } cases[] = {{0, 2, 20, 0.1f}, {0, 1.99f, 20, 1.99f}, {10, 0, 4, 7.5f}, {0, -1.9f, 20, -1.9f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(EngineUtils::FollowValue(c.current, c.target, c.divisor), c.expected)
            << c.current << " -> " << c.target;
    }
}

TEST(EngineUtils, TabletModeNeedsThePlatformCodeAndATabletWidth) {
    testing_support::DisplayScope scope(false);
    EngineUtils* settings = EngineUtils::GetInstance();
    settings->SetWindowSize(1024, 768);
    EXPECT_FALSE(EngineUtils::iPadMode());
    settings->setCurrentPlatform(lumora::PLATFORM_TABLET);
    EXPECT_TRUE(EngineUtils::iPadMode());
    // The tablet platform code is still set here, so the width alone turns the answer to false.
    settings->SetWindowSize(1280, 720);
    EXPECT_FALSE(EngineUtils::iPadMode());
}

TEST(EngineUtils, MeasuringTheWindowSetsTheWorldSize) {
    testing_support::DisplayScope scope(false);
    EngineUtils* settings = EngineUtils::GetInstance();
    settings->SetWindowSize(1280, 720);
    EXPECT_EQ(settings->windowWidth, 1280);
    EXPECT_EQ(settings->windowHeight, 720);
    EXPECT_FLOAT_EQ(settings->getWorldWidth(), 1280);
    EXPECT_FLOAT_EQ(settings->getWorldHeight(), 720);
}

TEST(EngineUtils, VersionNumberHoldsOneReference) {
    testing_support::DisplayScope scope(false);
    EngineUtils* settings = EngineUtils::GetInstance();
    auto* first = new engine::String("1.0");
    settings->setVersionNumber(first);
    EXPECT_EQ(first->retainCount(), 2);
    // Setting the same string again must leave the count at 2: one reference for the test, one for
    // the settings.
    settings->setVersionNumber(first);
    EXPECT_EQ(first->retainCount(), 2);
    settings->setVersionNumber(nullptr);
    EXPECT_EQ(first->retainCount(), 1);
    EXPECT_EQ(settings->getVersionNumber(), nullptr);
    first->release();
}

TEST(EngineUtils, LaunchCallsTheRegisteredFunctionOnly) {
    EngineUtils* settings = EngineUtils::GetInstance();
    settings->SetLaunchFunc(nullptr, nullptr);
    settings->Launch();  // nothing registered: nothing happens
    auto* target = new LaunchTarget();
    settings->SetLaunchFunc(target, &LaunchTarget::launch);
    settings->Launch();
    settings->Launch();
    EXPECT_EQ(target->launches, 2);
    // The singleton outlives this test, so the callback is cleared before the test gives up its
    // target.
    settings->SetLaunchFunc(nullptr, nullptr);
    target->release();
}

TEST(EngineUtils, AppendSuffixPicksHdArtOnHdDisplays) {
    testing_support::DisplayScope scope(true);
    EXPECT_EQ(lumora::LMRUtils::AppendSuffix("reel_01", "png"), "reel_01-hd.png");
    EXPECT_EQ(lumora::LMRUtils::AppendSuffix("machines/m1/reel_01", "png"), "machines/m1/reel_01-hd.png");
    // The flag is read at each call, so the same name loses its suffix at once.
    EngineUtils::GetInstance()->setIsHDDisplay(false);
    EXPECT_EQ(lumora::LMRUtils::AppendSuffix("reel_01", "png"), "reel_01.png");
}
