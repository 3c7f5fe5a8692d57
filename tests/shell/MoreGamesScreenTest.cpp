// The more-games screen pushed directly over the HUD's host screen with the tests' own layout: the
// store links it opens, its tiles from the "CrossPromo" sheet, taps against drags, the row's glide
// and spring, the tile window that touches must be in, and a tile's icon arriving.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "game/offers/CrossPromo.h"
#include "game/offers/CrossPromoScreen.h"
#include "game/state/GameUtils.h"
#include "tests/shell/OfferArtSupport.h"

namespace {

using oxb::CrossPromoScreen;

// A "CrossPromo" row of a game whose store link is `url`.
std::string promoRow(int id, const std::string& url) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "Game )" + std::to_string(id) +
           R"(", "icon": "icons/game)" + std::to_string(id) + R"(.png", "iconVersion": 1, "androidURL": ")" +
           url + R"(", "iosURL": "", "amazonURL": ""})";
}

std::string promoSheet(int games, int withoutLink = 0) {
    std::string rows;
    for (int i = 0; i < games + withoutLink; ++i) {
        rows += (i ? "," : "") + promoRow(i, i < games ? "https://example.com/game" + std::to_string(i) : "");
    }
    return "[" + rows + "]";
}

class MoreGamesScreenTest : public testing_support::OfferScreenTest {
protected:
    CrossPromoScreen* open(int games, int withoutLink = 0) {
        testing_support::setHUDSheet("CrossPromo", promoSheet(games, withoutLink));
        auto* screen = push(new CrossPromoScreen());
        frames(oxb::PopUp::kTweenInUpdates + 1);
        return screen;
    }
    // A press at the design point, moved by dx in steps of about 10 (a swipe's speed counts moves
    // of more than 5), and lifted there.
    static void drag(float x, float y, float dx) {
        const engine::Point start = testing_support::windowPointOf(x, y);
        down(start.x, start.y);
        const int steps = static_cast<int>(std::abs(dx) / 10.0f);
        for (int i = 1; i <= steps; ++i) {
            const engine::Point at =
                testing_support::windowPointOf(x + dx * static_cast<float>(i) / steps, y);
            move(at.x, at.y);
            frames(1);
        }
        const engine::Point end = testing_support::windowPointOf(x + dx, y);
        up(end.x, end.y);
    }
    static std::vector<std::string> opened() { return desktop::DesktopDeviceUtils::openedLinks(); }
};

TEST(MoreGamesLinks, StoreWebPagesBecomeTheStoreAppsLinksOthersStayAsTheyAre) {
    struct Case {
        const char* link;
        const char* opened;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.kestrane.bingo",
         "market://details?id=com.kestrane.bingo"},
        {"https://www.amazon.com/gp/mas/dl/android?p=com.kestrane.bingo",
         "amzn://apps/android?p=com.kestrane.bingo"},
        {"https://example.com/games/bingo", "https://example.com/games/bingo"},
        {"market://details?id=com.kestrane.bingo", "market://details?id=com.kestrane.bingo"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(CrossPromoScreen::StoreLink(c.link), c.opened);
    }
    // The hosts are the deployment's store-host settings.
    lumora::ServerAddresses::setGooglePlayStoreHost("store.example.org");
    EXPECT_EQ(CrossPromoScreen::StoreLink("https://store.example.org/apps/bingo"), "market://bingo");
    EXPECT_EQ(CrossPromoScreen::StoreLink("https://play.google.com/store/apps/details?id=x"),
              "https://play.google.com/store/apps/details?id=x");
    lumora::ServerAddresses::Reset();
}

// A tile for each row with a link, 120 apart from the layout's board; a tap within 20 opens its
// game's store link, a drag of more than 20 that ends on the same tile opens nothing.
TEST_F(MoreGamesScreenTest, ATapOpensItsTilesGameAndALongerDragDoesNot) {
    CrossPromoScreen* screen = open(3, 2);
    ASSERT_EQ(screen->GetTileCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(screen->GetTile(i)->GetCenterX(), 130.0f + 120.0f * static_cast<float>(i));
        EXPECT_EQ(screen->GetTile(i)->getURL(), "https://example.com/game" + std::to_string(i));
        EXPECT_EQ(screen->GetTile(i)->getImageName(), "game" + std::to_string(i));
    }
    struct Case {
        const char* name;
        float dx;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"a tap", 0.0f, {"https://example.com/game1"}},
        {"a move of 20", 20.0f, {"https://example.com/game1"}},
        {"a drag of 25", 25.0f, {}},
        {"a drag back of 25", -25.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop::DesktopDeviceUtils::reset();
        // Three tiles fit the window: the row rests at 0 between touches.
        frames(120);
        ASSERT_NEAR(screen->GetOffset(), 0.0f, 0.5f);
        drag(250.0f, 165.0f, c.dx);
        EXPECT_EQ(opened(), c.opened);
    }
    // After a drag the next tap opens again.
    frames(120);
    drag(130.0f, 165.0f, 0.0f);
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/game0"});
}

// Few tiles: the row springs back to 0 after a fling. Many: it glides and rests at its last tile
// by the window's right; then a tile pushed left of the window is not reached by a touch there.
TEST_F(MoreGamesScreenTest, TheRowSpringsBackInsideItsEndsAndTouchesOutsideTheWindowReachNoTile) {
    {
        CrossPromoScreen* few = open(2);
        EXPECT_EQ(few->GetMinimumOffset(), 0.0f);
        drag(200.0f, 165.0f, -120.0f);
        EXPECT_LT(few->GetVelocity(), 0.0f);
        frames(200);
        EXPECT_NEAR(few->GetOffset(), 0.0f, 0.5f);
        testing_support::ScreenStackScope::reset();
        push(new testing_support::HUDHostScreen());
    }
    CrossPromoScreen* many = open(5);
    EXPECT_LT(many->GetMinimumOffset(), 0.0f);
    drag(400.0f, 165.0f, -300.0f);
    frames(300);
    EXPECT_NEAR(many->GetOffset(), many->GetMinimumOffset(), 1.0f);
    // The last tile's right edge by the window's right.
    desktop::DesktopDeviceUtils::reset();
    drag(30.0f, 165.0f, 0.0f);  // on tile 1, drawn left of the window
    EXPECT_TRUE(opened().empty());
    drag(370.0f, 165.0f, 0.0f);  // tile 4, inside
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/game4"});
}

// A tile shows its placeholder until the game state lists its icon, then the icon for good.
TEST_F(MoreGamesScreenTest, ATileTurnsFromItsPlaceholderToItsIconWhenTheIconArrives) {
    CrossPromoScreen* screen = open(2);
    oxb::CrossPromo* tile = screen->GetTile(1);
    frames(3);
    EXPECT_FALSE(tile->getImageAvailable());
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getDownloadNextCrossPromoIcon());
    // As the game layer files a downloaded icon: its texture name under the icon's key.
    const std::string icon = std::string(GLH_FIXTURES_DIR) + "/shell/icon_COOLDOWN";
    oxb::GameUtils::GetInstance()->getCrossPromoIconList()->setObject(engine::String::create(icon), "game1");
    frames(1);
    ASSERT_TRUE(tile->getImageAvailable());
    EXPECT_FALSE(screen->GetTile(0)->getImageAvailable());
    EXPECT_FLOAT_EQ(tile->getImage()->GetCenterX(), tile->getDummy()->GetCenterX());
    EXPECT_GT(tile->getImage()->GetWidth(), 0.0f);
}

}  // namespace
