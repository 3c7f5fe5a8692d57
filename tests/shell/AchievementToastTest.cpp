/*
 * Follows the achievement toast through its life on the HUD, from a queued id to the finished
 * slide out. Ids enter through the HUD or through the user's unlocks, an HUD update starts the
 * next toast, and further updates move it. The tests pin its timing, the order of waiting toasts
 * and what shows for an id without a text.
 */
#include <gtest/gtest.h>

#include "LMREngine/Sprites/LMRSpriteFrame.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/shell/hud/AchievementScreen.h"
#include "tests/shell/HUDTestSupport.h"

namespace {

using oxb::AchievementScreen;
using testing_support::HUDTest;

// The icon's centre rests 56 above its place (287) while hidden.
TEST_F(HUDTest, TheToastSlidesInRestsAndSlidesOut) {
    AchievementScreen* toast = hud()->GetAchievementScreen();
    ASSERT_FLOAT_EQ(toast->icon()->GetCenterY(), 343.0f);
    hud()->SetAchievement("ach_012");
    struct Step {
        int updates;
        float iconY;
        bool active;
    };
    // The icon moves 4 per update: 14 updates cover the 56 down to 287, it rests for 120, then
    // takes 14 back up. The toast turns inactive on the last one, which makes 148.
    const Step steps[] = {
        {1, 339.0f, true}, {13, 287.0f, true}, {120, 287.0f, true}, {13, 339.0f, true}, {1, 343.0f, false}};
    int total = 0;
    for (const Step& step : steps) {
        updates(step.updates);
        total += step.updates;
        EXPECT_FLOAT_EQ(toast->icon()->GetCenterY(), step.iconY) << "update " << total;
        EXPECT_EQ(toast->IsAchievementScreenActive(), step.active) << "update " << total;
    }
    EXPECT_EQ(total, 148);
    EXPECT_EQ(text(toast->nameLabel()), "Level 10");
    EXPECT_EQ(testing_support::soundCallCount("playEffect achievement.wav once"), 1);
}

TEST_F(HUDTest, AchievementsQueuedTogetherShowNewestFirst) {
    AchievementScreen* toast = hud()->GetAchievementScreen();
    user_->SetAchievementUnlock("ach_012");
    user_->SetAchievementUnlock("ach_013");
    user_->SetAchievementUnlock("ach_012");  // recorded already: not queued again
    // The id queued last is shown first. This update also makes the toast's first move, so 147
    // more finish it.
    hud()->Update();
    EXPECT_EQ(text(toast->nameLabel()), "Level 20");
    EXPECT_EQ(toast->icon()->GetSpriteFrame()->GetName()->text(), "ach_013");
    updates(147);
    EXPECT_FALSE(toast->IsAchievementScreenActive());
    hud()->Update();
    EXPECT_EQ(text(toast->nameLabel()), "Level 10");
    updates(148);
    EXPECT_FALSE(toast->IsAchievementScreenActive());
    EXPECT_TRUE(hud()->pendingAchievements().empty());
}

TEST_F(HUDTest, AnIdWithoutASheetRowShowsItsPictureWithoutText) {
    AchievementScreen* toast = hud()->GetAchievementScreen();
    hud()->SetAchievement("ach_020");
    hud()->Update();
    EXPECT_TRUE(toast->IsAchievementScreenActive());
    // The name is empty, yet the icon still takes its frame from the id itself.
    EXPECT_EQ(text(toast->nameLabel()), "");
    EXPECT_EQ(toast->icon()->GetSpriteFrame()->GetName()->text(), "ach_020");
}

}  // namespace
