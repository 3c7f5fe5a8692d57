// The machine loading screen on the shell fixtures' "BG" and "MachineSelectionScreen_00" sheets:
// what each machine type shows, the one story per type and run, the miniature reels' scrolling and
// their clip window, and the icon place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/machines/GHMachineLoadingScreen.h"
#include "game/machines/SlotMachineReel.h"
#include "game/state/GameUtils.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace machines_test {
namespace {

using testing_support::Rgba;
using testing_support::rgbNear;

// A screen that draws the loading screen as the transition does every frame.
class LoadingLook : public lumora::LMRGameScreen {
public:
    explicit LoadingLook(oxb::GHMachineLoadingScreen* look) : look_(look) {}
    ~LoadingLook() override { look_->release(); }
    void Draw() override { look_->DrawScreen(); }

private:
    oxb::GHMachineLoadingScreen* look_;
};

class MachineLoadingScreenTest : public testing_support::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // One story row per id the screen posts.
        std::string rows;
        for (int i = 1; i <= 7; ++i) {
            rows += std::string(rows.empty() ? "" : ",") + "{\"title\":\"t" + std::to_string(i) +
                    "\",\"object\":\"o\",\"action\":\"open\"}";
        }
        testing_support::setShellSheets("{\"OpenGraph\":[" + rows + "]}");
    }
    static oxb::GHMachineLoadingScreen* opened(int type, const std::string& text = "Loading the machine") {
        oxb::GameUtils::GetInstance()->setCurrentMachineType(static_cast<oxb::GameUtils::machineTypes>(type));
        auto* look = new oxb::GHMachineLoadingScreen();
        look->SetMachineText(text, "ignored");
        return look;
    }
};

TEST_F(MachineLoadingScreenTest, EachMachineTypeShowsItsTitleAndReels) {
    struct Case {
        int type;
        const char* name;
        int reels;
        int spacing;
        bool battle;
    };
    const Case cases[] = {
        {0, "CREATION", 5, 10, false},       {1, "COOLDOWN", 5, 10, false}, {2, "THEBATTLE", 5, 10, true},
        {3, "RUVIROZUV", 5, 10, false},      {4, "ICEAGE", 5, 10, false},   {5, "HARMONY", 5, 10, false},
        {6, "TRANSFORMATION", 4, 13, false}, {7, "CREATION", 5, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        oxb::GHMachineLoadingScreen* look = opened(c.type);
        EXPECT_EQ(look->getWaitTime(), 0);
        EXPECT_EQ(look->getTitleFrame(), std::string("MachineSelectionScreen_00/Title/") + c.name);
        EXPECT_FLOAT_EQ(look->getTitle()->GetCenterX(), 240.0f);
        EXPECT_FLOAT_EQ(look->getTitle()->GetCenterY(), 208.0f);
        EXPECT_EQ(look->getBattleTag()->IsVisible(), c.battle);
        EXPECT_EQ(look->getBattleDescription()->IsVisible(), c.battle);
        EXPECT_EQ(look->getLoadingText(), "Loading the machine");
        ASSERT_EQ(look->getReels()->count(), static_cast<std::size_t>(c.reels));
        for (int i = 0; i < c.reels; ++i) {
            const auto* reel =
                static_cast<oxb::SlotMachineReel*>(look->getReels()->objectAt(static_cast<std::size_t>(i)));
            EXPECT_FLOAT_EQ(reel->getDummy()->GetCenterX(), static_cast<float>(220 + c.spacing * i));
            EXPECT_FLOAT_EQ(reel->getDummy()->GetCenterY(), static_cast<float>(120 + 10 * i));
            // The strip's other copy directly below; both on the camera's layer.
            EXPECT_FLOAT_EQ(reel->getImage()->GetCenterY(),
                            reel->getDummy()->GetCenterY() - reel->getImage()->GetHeight());
            EXPECT_EQ(reel->getImage()->GetObjectLayer(), 1.0f);
            EXPECT_EQ(reel->getDummy()->GetObjectLayer(), 1.0f);
        }
        look->release();
    }
}

TEST_F(MachineLoadingScreenTest, ATypesStoryGoesOncePerRunAndTheTypeIsMarkedAlsoWhenSignedOut) {
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    // Signed out: nothing posted, the type marked all the same.
    opened(oxb::GameUtils::TypeCooldown)->release();
    EXPECT_TRUE(testing_support::publishedPosts().empty());
    EXPECT_TRUE(state->getMachineStoryPosted(oxb::GameUtils::TypeCooldown));
    testing_support::setSocialProfile({"55", "Mary"});
    testing_support::setSocialSession(true);
    opened(oxb::GameUtils::TypeCooldown)->release();
    EXPECT_TRUE(testing_support::publishedPosts().empty());
    // Signed in: each type's story once, by its id.
    const int types[] = {oxb::GameUtils::TypeHarmony, oxb::GameUtils::TypeTransformation,
                         oxb::GameUtils::TypeHarmony, oxb::GameUtils::TypeTheBattle, 7};
    for (int type : types) {
        opened(type)->release();
    }
    const auto posts = testing_support::publishedPosts();
    ASSERT_EQ(posts.size(), 4u);
    const char* ids[] = {"id=3&", "id=2&", "id=5&", "id=1&"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(posts[i].link.find(ids[i]), std::string::npos) << posts[i].link;
    }
    EXPECT_TRUE(state->getMachineStoryPosted(7));
}

TEST_F(MachineLoadingScreenTest, AReelCopyPassingThirtyGoesOnTopBeforeBothMoveDown) {
    auto* reel = new oxb::SlotMachineReel();
    // The sheet the loading screen loads; a reel takes its texture as loaded.
    oxb::GHMachineLoadingScreen* look = opened(oxb::GameUtils::TypeCreation);
    reel->SetImage("MachineSelectionScreen_00/machineReelSet/CREATION_machineReel", 200.0f, 31.0f);
    const float height = reel->getImage()->GetHeight();
    ASSERT_EQ(height, 100.0f);
    struct Step {
        float dummy;
        float image;
    };
    // The image starts below 30 (at -69) and so goes on top of the dummy in the first step; the
    // dummy passes 30 after it and goes on top in the second.
    const Step steps[] = {{27.0f, 127.0f}, {223.0f, 123.0f}, {219.0f, 119.0f}};
    for (const Step& step : steps) {
        reel->setReelPositons();
        EXPECT_FLOAT_EQ(reel->getDummy()->GetCenterY(), step.dummy);
        EXPECT_FLOAT_EQ(reel->getImage()->GetCenterY(), step.image);
    }
    // Over many steps the copies stay one height apart and scroll within a band above 30.
    for (int i = 0; i < 500; ++i) {
        reel->setReelPositons();
        EXPECT_FLOAT_EQ(std::fabs(reel->getDummy()->GetCenterY() - reel->getImage()->GetCenterY()), height);
        EXPECT_GE(std::min(reel->getDummy()->GetCenterY(), reel->getImage()->GetCenterY()), 30.0f - 2 * 4.0f);
    }
    reel->release();
    look->release();
}

TEST_F(MachineLoadingScreenTest, TheScreenDrawsItsPiecesWithTheReelsInsideTheirWindowOnly) {
    struct Case {
        const char* what;
        int type;
        bool icon;
    };
    const Case cases[] = {{"CREATION without an icon", 0, false}, {"COOLDOWN with its icon", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* icons = engine::Dictionary::create();
        if (c.icon) {
            icons->setObject(engine::String::create(std::string(GLH_FIXTURES_DIR) + "/shell/icon_COOLDOWN"),
                             oxb::GHMachineLoadingScreen::NameOfType(c.type));
        }
        oxb::GameUtils::GetInstance()->setMachineIconList(icons);
        oxb::GHMachineLoadingScreen* look = opened(c.type);
        auto* screen = push(new LoadingLook(look));
        frames(3);
        readBack();
        // The backdrop in a corner.
        EXPECT_TRUE(rgbNear(designPixel(20.0f, 300.0f), 20, 40, 80)) << describe(designPixel(20.0f, 300.0f));
        // The title over the icon place, the icon (60 x 60) around it or the backdrop.
        EXPECT_TRUE(rgbNear(designPixel(240.0f, 208.0f), 100 + 20 * c.type, 200 - 20 * c.type, 255));
        const Rgba aroundTitle = designPixel(240.0f, 232.0f);
        EXPECT_TRUE(c.icon ? rgbNear(aroundTitle, 250, 120, 200) : rgbNear(aroundTitle, 20, 40, 80))
            << describe(aroundTitle);
        // Inside the reels' window (x 190 to 280, y 120 to 157) a reel stripe; just below it the
        // machine's screen, which the strips' lower copies would cover without the clip.
        const Rgba inside = designPixel(222.0f, 140.0f);
        bool stripe = false;
        for (const auto& colour :
             {std::array<int, 3>{230, 40, 40}, {40, 230, 40}, {40, 40, 230}, {230, 230, 40}}) {
            stripe =
                stripe || rgbNear(inside, static_cast<std::uint8_t>(colour[0]),
                                  static_cast<std::uint8_t>(colour[1]), static_cast<std::uint8_t>(colour[2]));
        }
        EXPECT_TRUE(stripe) << describe(inside);
        EXPECT_TRUE(rgbNear(designPixel(222.0f, 117.0f), 10, 30, 10))
            << describe(designPixel(222.0f, 117.0f));
        // The loading text and "Loading" below.
        EXPECT_EQ(look->getLoadingTextLabel()->getEngineLabel()->string(), "Loading the machine");
        screen->ExitScreen();
        frames(1);
        oxb::GameUtils::GetInstance()->setMachineIconList(nullptr);
    }
}

}  // namespace
}  // namespace machines_test
