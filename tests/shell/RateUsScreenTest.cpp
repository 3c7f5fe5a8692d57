// The rate-us popup: the store link it opens, the flag only the rate button sets, and its layout.
#include <gtest/gtest.h>

#include "game/shell/base/GHButton.h"
#include "game/shell/popups/RateUsScreen.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using desktop::DesktopDeviceUtils;
using oxb::RateUsScreen;

// Neither of these buttons has a name to look up, so the tests tap them by position; they share
// one height and differ only in x.
constexpr float kMaybeLaterX = 170.0f;
constexpr float kRateX = 310.0f;
constexpr float kButtonsY = 80.0f;

class RateUsScreenTest : public testing_support::ShellTest {
protected:
    // Runs 30 frames before handing the popup back, because the tests tap it straight away and it
    // has to be grown by then.
    static RateUsScreen* pushGrown() {
        RateUsScreen* popup = push(new RateUsScreen());
        frames(30);
        return popup;
    }
    // An absent key reads as false, so a popup that never wrote the flag counts as not shown.
    static bool rateUsShown() {
        return lumora::LMRUserDefaults::standardUserDefaults()->getBool(RateUsScreen::kRateUsShownKey, false);
    }
};

TEST_F(RateUsScreenTest, RateOpensTheStoreLinkOfTheListingAndCloses) {
    struct Case {
        const char* listing;
        const char* opened;
    };
    // The two store listings become app links that keep the package id, while a listing of another
    // site is opened exactly as it was set.
    const Case cases[] = {
        {lumora::ServerAddresses::kDefaultStoreListing, "market://details?id=com.kestrane.glimmerhall"},
        {"https://www.amazon.com/gp/mas/dl/android?p=com.kestrane.glimmerhall",
         "amzn://apps/android?p=com.kestrane.glimmerhall"},
        {"https://games.example.org/glimmerhall/rate", "https://games.example.org/glimmerhall/rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        // Opened links and stored settings outlive a pass of the loop; without both resets the
        // second case would find two links and a flag already true.
        DesktopDeviceUtils::reset();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        lumora::ServerAddresses::setStoreListingAddress(c.listing);
        RateUsScreen* popup = pushGrown();
        tapDesign(kRateX, kButtonsY);
        EXPECT_EQ(DesktopDeviceUtils::openedLinks(), std::vector<std::string>{c.opened});
        EXPECT_TRUE(rateUsShown());
        EXPECT_TRUE(popup->IsClosing());
        // Closing starts with the tap but takes frames to finish. The popup pointer must not be
        // used after this, since the stack lets go of the screen.
        frames(7);
        EXPECT_EQ(stack()->GetScreenCount(), 0u);
    }
}

TEST_F(RateUsScreenTest, MaybeLaterAndTheBackKeyOnlyClose) {
    // Nothing is reset between the passes: neither way out may set the flag or open a link, so the
    // second starts as clean as the first.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "maybe later");
        RateUsScreen* popup = pushGrown();
        if (byBackKey) {
            backKey();
            frames(1);
        } else {
            tapDesign(kMaybeLaterX, kButtonsY);
        }
        EXPECT_TRUE(popup->IsClosing());
        frames(7);
        EXPECT_EQ(stack()->GetScreenCount(), 0u);
        EXPECT_FALSE(rateUsShown());
        EXPECT_TRUE(DesktopDeviceUtils::openedLinks().empty());
    }
}

TEST_F(RateUsScreenTest, LaysOutItsTitlesAndButtonsAndLeavesTheFrameLogoOut) {
    RateUsScreen* popup = pushGrown();
    EXPECT_EQ(testing_support::labelTexts(popup), (std::vector<std::string>{"", "Having Fun? Give us"}));
    EXPECT_EQ(testing_support::bitmapLabelWithText(popup, "Having Fun? Give us")->getEngineLabel()->fntFile(),
              "AdobeClean-BoldSemiCn_25-hd.fnt");
    EXPECT_EQ(testing_support::childNamed(popup, "Logo"), nullptr);
    EXPECT_NE(testing_support::childNamed(popup, "solid5"), nullptr);  // the rest of the frame is there
    // The close button, maybe-later (scaled to 0.8) and rate, neither of the last two named.
    const engine::Array* buttons = popup->GetInteractiveList();
    // Stops the test here on a wrong count, because the next line reads index 1.
    ASSERT_EQ(buttons->count(), 3u);
    auto* maybeLater = static_cast<oxb::GHButton*>(buttons->objectAt(1));
    EXPECT_FLOAT_EQ(maybeLater->GetXScale(), 0.8f);
    EXPECT_TRUE(maybeLater->GetName().empty());
    EXPECT_EQ(popup->GetGHButtonByName("MaybeLater"), nullptr);
    EXPECT_EQ(popup->GetGHButtonByName("CloseButton"), popup->GetCloseButton());
}

}  // namespace
