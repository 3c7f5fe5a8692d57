// The default-bet notice: its texts by counted frame, the amount's format, an empty sheet, the back
// key, and its slide and lighter dim.
#include <gtest/gtest.h>

#include "LMREngine/Utils/BoxedNumber.h"
#include "game/shell/popups/DefaultBetUIPopUp.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::DefaultBetUIPopUp;
using testing_support::describe;
using testing_support::rgbNear;

// The second row spells out "not this row", so any of its words on the label means the wrong row
// was read.
constexpr const char* kSheets =
    R"({"defaultBetUI": [{"text1": "Your bet", "text2": "is set to", "text3": "coins"},
                         {"text1": "not", "text2": "this", "text3": "row"}]})";

class DefaultBetUIPopUpTest : public testing_support::ShellTest {
protected:
    static std::string text(const DefaultBetUIPopUp* popup) {
        return popup->GetTextLabel()->getEngineLabel()->string();
    }
    static std::string amount(const DefaultBetUIPopUp* popup) {
        return popup->GetAmountLabel()->getEngineLabel()->string();
    }
    // Frames until the counter reads the value; false when it never does within the limit.
    static bool runUntilCounted(const DefaultBetUIPopUp* popup, int counted) {
        for (int i = 0; i < 1000 && popup->GetFrameCounter() < counted; ++i) {
            frames(1);
        }
        // Equality, not "at least": a counter already past the value, or one that jumps over it,
        // gives false as well.
        return popup->GetFrameCounter() == counted;
    }
};

TEST_F(DefaultBetUIPopUpTest, ShowsTheFirstRowsTextsByCountedFrameAndClosesAt340) {
    testing_support::setShellSheets(kSheets);
    DefaultBetUIPopUp* popup = push(new DefaultBetUIPopUp(1234567));
    EXPECT_EQ(testing_support::soundCallCount("playEffect popup.wav once"), 0);  // it slides in silently
    // With the next single frame this pins the slide-in at 50 frames: after 49 nothing is counted,
    // and the 50th both brings the scale to 1 and counts 1.
    frames(49);
    EXPECT_EQ(popup->GetFrameCounter(), 0);  // no counting while sliding in
    EXPECT_EQ(text(popup), "Your bet");
    frames(1);
    EXPECT_FLOAT_EQ(popup->GetScale(), 1.0f);
    EXPECT_EQ(popup->GetFrameCounter(), 1);
    struct Mark {
        int counted;
        const char* text;
        bool amountShown;
        bool closing;
    };
    // The marks stand in pairs around each change, 89/90, 179/180 and 339/340, so a switch one
    // frame early or late fails. They must rise, because runUntilCounted only goes forward.
    const Mark marks[] = {
        {89, "Your bet", false, false}, {90, "is set to", false, false}, {179, "is set to", false, false},
        {180, "coins", true, false},    {339, "coins", true, false},     {340, "coins", true, true},
    };
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.counted);
        ASSERT_TRUE(runUntilCounted(popup, mark.counted));
        EXPECT_EQ(text(popup), mark.text);
        EXPECT_EQ(popup->GetAmountLabel()->IsVisible(), mark.amountShown);
        EXPECT_EQ(popup->IsClosing(), mark.closing);
    }
    EXPECT_EQ(amount(popup), "1,234,567");
    frames(5);
    EXPECT_EQ(popup->GetFrameCounter(), 340);  // no counting while sliding out
    frames(2);
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
}

TEST_F(DefaultBetUIPopUpTest, AmountsGetACommaBeforeEveryGroupOfThreeDigits) {
    testing_support::setShellSheets(kSheets);
    // 999 and 1000 lie on either side of the first comma, 123456 has a full leading group and must
    // not start with a comma, and 2147483647 is the largest 32-bit int.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {2147483647, "2,147,483,647"},
    };
    for (const auto& [value, shown] : cases) {
        DefaultBetUIPopUp* popup = push(new DefaultBetUIPopUp(value));
        // No frame is run first: the amount's text is there from the push, though its label stays
        // hidden until the count reaches 180.
        EXPECT_EQ(amount(popup), shown);
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(DefaultBetUIPopUpTest, AnEmptySheetShowsEmptyTextsAndStillRunsItsCourse) {
    for (const char* sheets : {R"({"defaultBetUI": []})", "{}"}) {
        SCOPED_TRACE(sheets);
        testing_support::setShellSheets(sheets);
        DefaultBetUIPopUp* popup = push(new DefaultBetUIPopUp(500));
        EXPECT_EQ(text(popup), "");
        ASSERT_TRUE(runUntilCounted(popup, 180));
        EXPECT_EQ(text(popup), "");
        EXPECT_EQ(amount(popup), "500");
        ASSERT_TRUE(runUntilCounted(popup, 340));
        EXPECT_TRUE(popup->IsClosing());
        frames(7);
        EXPECT_EQ(stack()->GetScreenCount(), 0u);
    }
}

TEST_F(DefaultBetUIPopUpTest, TheBackKeyClosesItAtOnceEvenWhileSlidingIn) {
    testing_support::setShellSheets(kSheets);
    DefaultBetUIPopUp* popup = push(new DefaultBetUIPopUp(10));
    EXPECT_EQ(popup->GetCloseButton(), nullptr);
    EXPECT_EQ(popup->GetInteractiveList()->count(), 0u);  // the layout's button type makes nothing
    // Ten frames are well inside the 50-frame slide-in. From the key to the empty stack it takes 1
    // + 6 = 7 frames, the same as after the timed close.
    frames(10);
    backKey();
    frames(1);
    EXPECT_TRUE(popup->IsClosing());
    frames(6);
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
}

TEST_F(DefaultBetUIPopUpTest, SlidesUpOverALighterDim) {
    testing_support::setShellSheets(kSheets);
    push(new testing_support::ColourScreen(1, 1, 1));
    DefaultBetUIPopUp* popup = push(new DefaultBetUIPopUp(10));
    frames(50);
    readBack();
    // The whole window at 0.4 of black, and no frame of the shared popup layout.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {959, 639}, {480, 320}}) {
        // The screen beneath is white, so 0.4 of black leaves 255 * 0.6 = 153 in each channel. The
        // points are two opposite corners and the middle of the window.
        EXPECT_TRUE(rgbNear(windowPixel(x, y), 153, 153, 153, 3))
            << x << "," << y << " " << describe(windowPixel(x, y));
    }
    EXPECT_TRUE(rgbNear(designPixel(240, 140), 0, 0, 96, 3))
        << describe(designPixel(240, 140));  // the banner
    // At half its slide the notice sits half the design height lower, not scaled.
    lumora::Tweener::RemoveTweensInAScreen(popup);
    // The tweens are removed before the value is set by hand, since one still running could
    // overwrite 0.5 in the next frame.
    popup->UpdateCounter(lumora::BoxedNumber<double>::numberWithValue(0.5));
    frames(1);
    readBack();
    // Design y grows upwards, so this point shows the part of the banner that lies at 60 + 160 =
    // 220 when fully open.
    EXPECT_TRUE(rgbNear(designPixel(240, 60), 0, 0, 96, 3)) << describe(designPixel(240, 60));
    EXPECT_TRUE(rgbNear(designPixel(236, 56), 0, 0, 96, 3)) << describe(designPixel(236, 56));
    // The dim follows the slide: half way it is 0.2 of black, and 255 * 0.8 = 204. The banner has
    // left this point, so only the dimmed white shows.
    EXPECT_TRUE(rgbNear(designPixel(240, 140), 204, 204, 204, 3)) << describe(designPixel(240, 140));
}

}  // namespace
