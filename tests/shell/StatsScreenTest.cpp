// The statistics popup: the badge grid and its shades, the value labels and the date text, the
// modes, the pip and the grid scrolled by hand and by the fling, and layouts lacking its pieces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>

#include "LMREngine/Display/ProfilePicLoader.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/files/FileUtils.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/popups/AchievementIcon.h"
#include "game/shell/popups/StatsScreen.h"
#include "tests/shell/HUDTestSupport.h"

namespace {

using oxb::StatsScreen;
using testing_support::HUDTest;

// The process's time zone for one test.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            previous_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

long localSeconds(int year, int month, int day, int hour) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    return static_cast<long>(std::mktime(&local));
}

class StatsScreenTest : public HUDTest {
protected:
    StatsScreen* open() {
        auto* popup = push(new StatsScreen());
        frames(31);  // grown: it takes touches
        return popup;
    }
    // The popup laid out from a layout of the test's own (the fixture's sheet stays).
    StatsScreen* openWithLayout(const std::string& objectsJson) {
        const std::string folder = documents_.file("layouts");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/StatsScreen_layout_iPhone4.json")
            << R"({"screenName":"StatsScreen","objects":)" << objectsJson << "}";
        std::vector<std::string> folders = testing_support::shellAssetFolders();
        folders.insert(folders.begin(), folder);
        engine::FileUtils::setAssetFolders(folders);
        return open();
    }
    static float badgeY(const StatsScreen* popup, int index) { return popup->getBadge(index)->GetCenterY(); }
    static void tapAt(float x, float y) { tapDesign(x, y); }
    static void dragFrom(float x, float y, float dy) {
        const engine::Point from = testing_support::windowPointOf(x, y);
        const engine::Point to = testing_support::windowPointOf(x, y + dy);
        down(from.x, from.y);
        move(to.x, to.y);
        up(to.x, to.y);
    }
    // The drag area: the shared frame's solid5 moved 15 down.
    static constexpr float kGridX = 240.0f;
    static constexpr float kGridY = 145.0f;
};

TEST_F(StatsScreenTest, BadgesSitInAGridOfFourAndOnlyUnearnedOnesAreShaded) {
    engine::Dictionary* earned = engine::Dictionary::create();
    earned->setObject(engine::String::create("1"), "ach_009");
    earned->setObject(engine::String::create("1"), "ach_010");
    user_->setAchievements(earned);
    StatsScreen* popup = open();
    struct Place {
        int badge;
        float x, y;
    };
    for (const Place& p : {Place{0, 100, 180}, Place{3, 370, 180}, Place{4, 100, 90}, Place{28, 100, -450}}) {
        EXPECT_FLOAT_EQ(popup->getBadge(p.badge)->GetCenterX(), p.x) << p.badge;
        EXPECT_FLOAT_EQ(popup->getBadge(p.badge)->GetCenterY(), p.y) << p.badge;
        // The shade shares the badge's centre.
        EXPECT_FLOAT_EQ(popup->getBadge(p.badge)->GetShade()->GetCenterY(), p.y) << p.badge;
    }
    for (int i = 0; i < StatsScreen::kBadgeCount; ++i) {
        EXPECT_EQ(popup->getBadge(i)->isEarned(), i == 9 || i == 10) << i;
    }
    // 540 grid units over the pip's travel from 225 down to 57.
    EXPECT_FLOAT_EQ(popup->getPipTop(), 225.0f);
    EXPECT_FLOAT_EQ(popup->getPipBottom(), 57.0f);
    EXPECT_FLOAT_EQ(popup->getScrollRatio(), 540.0f / 168.0f);
}

TEST_F(StatsScreenTest, TheStatisticsShowThePlayersNumbers) {
    ZoneScope zone("America/New_York");
    kestrane::KEUserDataManager::GetInstance()->SetFacebookID("1000234");
    user_->setTotalFreeSpins(1234);
    user_->setBonusRounds(56);
    user_->setHighestPay(9876543);
    user_->setTotalSpin(1000000);
    user_->setJoiningDate(localSeconds(2015, 3, 1, 12));
    user_->setLevel(12);
    StatsScreen* popup = open();
    const std::vector<std::string> texts = testing_support::labelTexts(popup);
    EXPECT_EQ(texts, (std::vector<std::string>{"1000234", "1,234", "56", "9,876,543", "1,000,000",
                                               "3 - 1 - 2015", "12"}));
    // Right-aligned, a quarter of the row's width right of its centre; the level beside its picture.
    const auto* first = testing_support::bitmapLabelWithText(popup, "1000234");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAlignment(), 2);
    EXPECT_FLOAT_EQ(first->GetOrigin().x, 330.0f + 60.0f);
    const auto* level = testing_support::bitmapLabelWithText(popup, "12");
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->GetOrigin().x, 162.0f);
    EXPECT_FLOAT_EQ(level->GetOrigin().y, 151.0f);
}

TEST_F(StatsScreenTest, TheDateIsMonthDayAndTheWholeYear) {
    ZoneScope zone("Asia/Tokyo");
    const std::pair<long, const char*> cases[] = {
        {localSeconds(2015, 3, 1, 12), "3 - 1 - 2015"},
        {localSeconds(2015, 12, 31, 23), "12 - 31 - 2015"},
        {localSeconds(1999, 1, 9, 0), "1 - 9 - 1999"},
        {localSeconds(123456, 12, 31, 12), "12 - 31 - 123456"},  // past what 15 characters hold
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(StatsScreen::GetFormattedDate(seconds), text);
    }
}

TEST_F(StatsScreenTest, TheTabsSwitchButtonsObjectsAndLabels) {
    StatsScreen* popup = open();
    oxb::GHButton* statsTab = popup->GetGHButtonByName("MyStatsOff");
    oxb::GHButton* achievementsTab = popup->GetGHButtonByName("AchievementsOff");
    ASSERT_NE(statsTab, nullptr);
    ASSERT_NE(achievementsTab, nullptr);
    auto allVisible = [](const engine::Array* objects, bool visible) {
        for (engine::Object* item : *objects) {
            if (static_cast<lumora::LMRBasicObject*>(item)->IsVisible() != visible) {
                return false;
            }
        }
        return !objects->empty();
    };
    struct Case {
        const char* tap;  // nullptr: as opened
        bool stats;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"AchievementsOff", false}, Case{"MyStatsOff", true},
                          Case{"AchievementsOff", false}}) {
        SCOPED_TRACE(c.tap ? c.tap : "opened");
        if (c.tap != nullptr) {
            const oxb::GHButton* tab = popup->GetGHButtonByName(c.tap);
            tapAt(tab->GetCenterX(), tab->GetCenterY());
            frames(1);
        }
        EXPECT_EQ(popup->isStatsMode(), c.stats);
        EXPECT_EQ(statsTab->IsVisible(), !c.stats);
        EXPECT_EQ(statsTab->getCurrentState() == oxb::ButtonDisabled, c.stats);
        EXPECT_EQ(achievementsTab->IsVisible(), c.stats);
        EXPECT_EQ(achievementsTab->getCurrentState() == oxb::ButtonDisabled, !c.stats);
        EXPECT_TRUE(allVisible(popup->getStatsObjects(), c.stats));
        EXPECT_TRUE(allVisible(popup->getAchievementObjects(), !c.stats));
        // Labels among the stats objects go through their own flag.
        const auto* label = testing_support::bitmapLabelWithText(popup, "0");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->IsVisible(), c.stats);
    }
}

TEST_F(StatsScreenTest, ThePipStopsAtItsEndsAndTheGridWithIt) {
    StatsScreen* popup = open();
    popup->SetAchievementMode();
    popup->Scroll(30.0f);  // above its top: nothing moves
    EXPECT_FLOAT_EQ(popup->getPip()->GetCenterY(), 225.0f);
    EXPECT_FLOAT_EQ(badgeY(popup, 0), 180.0f);
    popup->Scroll(-1000.0f);
    EXPECT_FLOAT_EQ(popup->getPip()->GetCenterY(), 57.0f);
    EXPECT_NEAR(badgeY(popup, 0), 720.0f, 0.01f);
    EXPECT_NEAR(badgeY(popup, 28), 90.0f, 0.01f);  // the last row shows
    popup->Scroll(-10.0f);
    EXPECT_NEAR(badgeY(popup, 0), 720.0f, 0.01f);

    // Dragging the pip moves it by one and a half times the finger.
    popup->Scroll(1000.0f);
    dragFrom(452.0f, 225.0f, -10.0f);
    EXPECT_NEAR(popup->getPip()->GetCenterY(), 210.0f, 0.51f);
    EXPECT_NEAR(badgeY(popup, 0), 180.0f + 15.0f * popup->getScrollRatio(), 2.0f);
    EXPECT_FALSE(popup->isFlinging());  // a pip drag ends without a fling
}

TEST_F(StatsScreenTest, TheGridFollowsTheFingerAndFlingsWhenItLifts) {
    StatsScreen* popup = open();
    popup->SetAchievementMode();
    // A tap without a move: -10, the grid drifts up about 189 units over 104 frames.
    tapAt(kGridX, kGridY);
    ASSERT_TRUE(popup->isFlinging());
    EXPECT_FLOAT_EQ(popup->getFlingVelocity(), -10.0f);
    int flingFrames = 0;
    while (popup->isFlinging() && flingFrames < 500) {
        frames(1);
        ++flingFrames;
    }
    EXPECT_EQ(flingFrames, 104);
    EXPECT_NEAR(badgeY(popup, 0) - 180.0f, 189.1f, 0.5f);

    // A drag moves the grid one to one; lifting after a move down flings down.
    popup->Scroll(1000.0f);
    const float before = badgeY(popup, 28);
    const engine::Point from = testing_support::windowPointOf(kGridX, kGridY);
    const engine::Point to = testing_support::windowPointOf(kGridX, kGridY - 8.0f);
    down(from.x, from.y);
    move(to.x, to.y);
    EXPECT_NEAR(badgeY(popup, 28), before, 0.01f);  // at the top already: it cannot go further down
    popup->Scroll(-100.0f);
    const float middle = badgeY(popup, 28);
    const engine::Point back = testing_support::windowPointOf(kGridX, kGridY + 2.0f);
    move(back.x, back.y);
    EXPECT_NEAR(badgeY(popup, 28) - middle, 10.0f, 0.5f);
    up(back.x, back.y);
    EXPECT_FLOAT_EQ(popup->getFlingVelocity(), -10.0f);
    // A new touch on the grid stops the fling.
    down(from.x, from.y);
    EXPECT_FALSE(popup->isFlinging());
    up(from.x, from.y);
}

TEST_F(StatsScreenTest, GridTouchesInStatisticsModeDoNothing) {
    StatsScreen* popup = open();
    tapAt(kGridX, kGridY);
    dragFrom(kGridX, kGridY, 20.0f);
    dragFrom(452.0f, 225.0f, -20.0f);
    frames(5);
    EXPECT_FALSE(popup->isFlinging());
    EXPECT_FLOAT_EQ(badgeY(popup, 0), 180.0f);
    EXPECT_FLOAT_EQ(popup->getPip()->GetCenterY(), 225.0f);
}

TEST_F(StatsScreenTest, LayoutsLackingPiecesNeitherScrollNorBreak) {
    struct Case {
        const char* name;
        std::string objects;
    };
    const Case cases[] = {
        // The bar's bottom half a pip below the pip's centre: no travel, a ratio of 0.
        {"no travel", R"([{"name":"Bar","type":"ach_bo","x":452,"y":215,"w":0,"h":0},)"
                      R"({"name":"Pip","type":"ach_bo","x":452,"y":132,"w":0,"h":0}])"},
        {"no pip", R"([{"name":"Bar","type":"ach_bo","x":452,"y":140,"w":0,"h":0}])"},
        {"no bar, no tabs, no picture", R"([{"name":"Pip","type":"ach_bo","x":452,"y":225,"w":0,"h":0}])"},
        {"nothing", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScreenStackScope::reset();
        StatsScreen* popup = openWithLayout(c.objects);
        EXPECT_FLOAT_EQ(popup->getScrollRatio(), 0.0f);
        popup->SetAchievementMode();
        popup->Scroll(-50.0f);
        tapAt(kGridX, kGridY);
        frames(120);
        EXPECT_FALSE(popup->isFlinging());
        EXPECT_FLOAT_EQ(badgeY(popup, 0), 180.0f);
        popup->SetStatsMode();
        frames(1);
        readBack();  // draws both ways without a picture or the pieces
        popup->SetAchievementMode();
        frames(1);
    }
}

TEST_F(StatsScreenTest, WithoutALoginThePictureKeepsItsLayoutFrame) {
    StatsScreen* popup = open();
    lumora::ProfilePicLoader* picture = popup->getProfilePicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetName(), "ProfilePicture");
    EXPECT_EQ(picture->GetPictureView(), nullptr);
    frames(1);
    readBack();
    const testing_support::Rgba shown = designPixel(120.0f, 200.0f);
    EXPECT_TRUE(testing_support::rgbNear(shown, 255, 128, 0, 12)) << testing_support::describe(shown);
}

}  // namespace
