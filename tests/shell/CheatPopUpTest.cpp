// The cheat popup: one red label for the current cheat type, and touches that choose another.
#include <gtest/gtest.h>

#include "LMREngine/Text/LMRTTFLabel.h"
#include "game/shell/popups/CheatPopUp.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::CheatPopUp;

class CheatPopUpTest : public testing_support::ShellTest {
protected:
    // The cheat types whose label is red, and whether every other label is white.
    static std::vector<int> redLabels(const CheatPopUp* popup, bool* othersWhite = nullptr) {
        std::vector<int> red;
        bool white = true;
        for (int type = 0; type < CheatPopUp::kCheatTypeCount; ++type) {
            const engine::Color4B& colour = popup->GetLabel(type)->getEngineLabel()->color();
            if (colour.r == 255 && colour.g == 0 && colour.b == 0) {
                red.push_back(type);
            } else {
                white = white && colour.r == 255 && colour.g == 255 && colour.b == 255;
            }
        }
        if (othersWhite != nullptr) {
            *othersWhite = white;
        }
        return red;
    }
    static int cheatType() { return oxb::GameUtils::GetInstance()->getCurrentCheatType(); }
};

TEST_F(CheatPopUpTest, OpensWithTheCurrentCheatTypeAloneInRed) {
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        oxb::GameUtils::GetInstance()->setCurrentCheatType(static_cast<oxb::GameUtils::cheatTypes>(type));
        CheatPopUp* popup = push(new CheatPopUp());
        EXPECT_EQ(redLabels(popup), type < 8 ? std::vector<int>{type} : std::vector<int>{});
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(CheatPopUpTest, ShowsItsEightLabelsOverTheFrame) {
    CheatPopUp* popup = push(new CheatPopUp());
    EXPECT_EQ(testing_support::labelTexts(popup),
              (std::vector<std::string>{"No Cheat", "Fire WIld", "Ice Wild", "Glimmerhall Wild", "Fire Bonus",
                                        "Ice Bonus", "Scatter Bonus", "Jackpot Win"}));
    EXPECT_NE(popup->GetCloseButton(), nullptr);
    EXPECT_EQ(popup->GetLabel(7)->GetCenterX(), 330.0f);
    EXPECT_EQ(popup->GetLabel(7)->GetCenterY(), 50.0f);
}

TEST_F(CheatPopUpTest, TouchesChooseTheCheatTypeEvenWhileGrowing) {
    struct Case {
        float x, y;
        int chosen;
    };
    const Case cases[] = {
        {330, 50, 7},   // Jackpot Win
        {150, 190, 1},  // Fire WIld
        {150, 225, 0},  // where No Cheat's and Fire WIld's boxes overlap: the first in order
        {240, 260, 0},  // where the columns overlap: No Cheat before Fire Bonus
        {420, 120, 6},
    };
    CheatPopUp* popup = push(new CheatPopUp());
    frames(3);
    ASSERT_TRUE(popup->IsTweening());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        tapDesign(c.x, c.y);
        EXPECT_EQ(cheatType(), c.chosen);
        bool othersWhite = false;
        EXPECT_EQ(redLabels(popup, &othersWhite), std::vector<int>{c.chosen});
        EXPECT_TRUE(othersWhite);
    }
    EXPECT_FALSE(popup->IsClosing());
}

TEST_F(CheatPopUpTest, ATouchOnNoLabelReachesTheCloseButton) {
    oxb::GameUtils::GetInstance()->setCurrentCheatType(oxb::GameUtils::CheatIceWild);
    CheatPopUp* popup = push(new CheatPopUp());
    frames(30);
    tapDesign(445, 295);
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_EQ(cheatType(), 2);
    EXPECT_EQ(redLabels(popup), std::vector<int>{2});
    frames(7);
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
}

TEST_F(CheatPopUpTest, APopUpNeverShownGivesItsLabelsBack) {
    auto* popup = new CheatPopUp();
    popup->release();  // no leak report, no double release under the sanitizers
}

}  // namespace
