// The popup base on the real screen stack, frame by frame through the director: growing, the
// touch gate, closing, the close callback, the back key, and what it draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LMREngine/Utils/BoxedNumber.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/base/PopUp.h"
#include "tests/support/PythonReference.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::PopUp;
using testing_support::describe;
using testing_support::rgbNear;

// The shared frame's close button, centred on this design point (see tests/fixtures/shell).
constexpr float kCloseX = 445.0f;
constexpr float kCloseY = 295.0f;

// A popup that counts its out-tweens; with sharedLayout false it lays out nothing (no close button).
class CountingPopUp : public PopUp {
public:
    explicit CountingPopUp(bool sharedLayout = true) : sharedLayout_(sharedLayout) {}
    // With sharedLayout false the base layout is skipped, so the in-tween has to be started here;
    // otherwise the bare popup would never grow. RevealScreen runs in both cases.
    void LoadContent() override {
        if (sharedLayout_) {
            PopUp::LoadContent();
        } else {
            StartTweenIn();
        }
        RevealScreen();
    }
    // Counts before handing over, so outTweens is the number of times a close really began. Two
    // ClosePopUp calls still leave it at 1, which shows that the popup drops the repeat before it
    // gets here.
    void StartTweenOut() override {
        ++outTweens;
        PopUp::StartTweenOut();
    }
    int outTweens = 0;

private:
    bool sharedLayout_;
};

// The close callback's receiver: counts its calls, notes whether the popup was still stacked and
// runs an optional action.
class CloseReceiver : public engine::Object {
public:
    // The stack is looked at before the action runs, because the action may push a screen and
    // change it. Each call overwrites stillStacked, and without a popup set it is false.
    void Closed() {
        ++calls;
        stillStacked = popup != nullptr && testing_support::isStacked(popup);
        if (action) {
            action();
        }
    }
    // Set by pushPopUp to the popup it pushed last, so after several pushes stillStacked speaks of
    // that one alone.
    const PopUp* popup = nullptr;
    int calls = 0;
    bool stillStacked = false;
    std::function<void()> action;
};

class PopUpTest : public testing_support::ShellTest {
protected:
    // The base teardown goes first, so the receiver is still alive while the popups that have it
    // as their callback target are being dealt with.
    void TearDown() override {
        ShellTest::TearDown();
        receiver->release();
    }
    // The callback is attached after the push, which is early enough because it is first needed at
    // the end of a close. Use the returned pointer only while the popup is stacked.
    CountingPopUp* pushPopUp(bool sharedLayout = true) {
        auto* popup = push(new CountingPopUp(sharedLayout));
        popup->SetCallbackTargetAndFunction(receiver, &CloseReceiver::Closed);
        receiver->popup = popup;
        return popup;
    }
    // Running tweens are removed first; one left alive would write its own scale over this one on
    // the next frame.
    static void setScale(PopUp* popup, double scale) {
        lumora::Tweener::RemoveTweensInAScreen(popup);
        popup->UpdateCounter(lumora::BoxedNumber<double>::numberWithValue(scale));
    }

    CloseReceiver* receiver = new CloseReceiver();
};

TEST_F(PopUpTest, TapsWorkFromTheFrameTheScaleFirstReachesOne) {
    // That frame from the ease curve, computed apart from the framework.
    std::string input;
    // One request per update, with k as the elapsed part of 30. The count check below fails if
    // kTweenInUpdates and the literal 30 ever differ.
    for (int k = 1; k <= PopUp::kTweenInUpdates; ++k) {
        input += "easeOutBack 0 1 30 " + std::to_string(k) + "\n";
    }
    const auto reference = testing_support::runPythonReference("easing.py", {}, input);
    ASSERT_EQ(reference.exitCode, 0);
    const std::vector<std::string> values = testing_support::outputLines(reference.output);
    ASSERT_EQ(values.size(), 30u);
    int firstFull = 0;
    // Stops at the first k whose value is at least 1; the value for update k is at index k - 1. If
    // none gets there, firstFull stays 0 and the assertion below fails.
    for (int k = 1; k <= 30 && firstFull == 0; ++k) {
        firstFull = std::stod(values[k - 1]) >= 1.0 ? k : 0;
    }
    ASSERT_EQ(firstFull, 15);  // halfway

    CountingPopUp* popup = pushPopUp();
    EXPECT_EQ(testing_support::soundCallCount("playEffect popup.wav once"), 1);
    int closedAt = 0;
    // Taps after every frame, so tap k meets the scale left by update k. The 14 taps before the
    // scale reaches 1 must do nothing, not even click, hence the single button sound expected
    // below.
    for (int k = 1; k <= 30 && closedAt == 0; ++k) {
        frames(1);
        tapDesign(kCloseX, kCloseY);
        closedAt = popup->IsClosing() ? k : 0;
    }
    EXPECT_EQ(closedAt, firstFull);
    EXPECT_EQ(testing_support::soundCallCount("playEffect button_click.wav once"), 1);  // held only then

    // While the ease overshoots above 1, taps work too.
    CountingPopUp* second = pushPopUp();
    frames(20);
    EXPECT_GT(second->GetScale(), 1.0f);
    tapDesign(kCloseX, kCloseY);
    EXPECT_TRUE(second->IsClosing());
}

TEST_F(PopUpTest, ClosesInSixUpdatesAndCallsBackOnceWhileStillStacked) {
    CountingPopUp* popup = pushPopUp();
    frames(30);
    EXPECT_FLOAT_EQ(popup->GetScale(), 1.0f);
    EXPECT_FALSE(popup->IsTweening());
    popup->ClosePopUp();
    EXPECT_TRUE(popup->IsTweening());
    // The out-tween is linear over six updates: 0.8333 after the first, 0.1667 after the fifth.
    // The sixth gives exactly 0 and makes the callback in that same update.
    for (int k = 1; k <= 5; ++k) {
        frames(1);
        EXPECT_NEAR(popup->GetScale(), 1.0f - k / 6.0f, 1e-6) << k;
        EXPECT_EQ(receiver->calls, 0) << k;
    }
    frames(1);
    EXPECT_EQ(popup->GetScale(), 0.0f);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_TRUE(receiver->stillStacked);
    frames(1);  // the stack lets it go
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
    // Further frames after the popup has gone, to catch a callback that fires again.
    frames(5);
    EXPECT_EQ(receiver->calls, 1);
}

TEST_F(PopUpTest, ACallbackThatPushesAPopUpLandsItOnTop) {
    push(new testing_support::ColourScreen(1, 1, 1));
    CountingPopUp* first = pushPopUp();
    CountingPopUp* next = nullptr;
    // Runs inside the first popup's sixth closing update, while that popup is still stacked. The
    // new one therefore lands above it, and the next frame must take the closed popup out from
    // underneath, leaving the colour screen and the new popup.
    receiver->action = [&next] { next = push(new CountingPopUp()); };
    frames(30);
    first->ClosePopUp();
    frames(6);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(stack()->GetTopScreen(), next);
    frames(1);
    EXPECT_EQ(stack()->GetScreenCount(), 2u);
    EXPECT_EQ(stack()->GetTopScreen(), next);
    EXPECT_FALSE(next->IsClosing());
}

TEST_F(PopUpTest, BackKeyTable) {
    struct Case {
        const char* name;
        bool sharedLayout;
        bool hideClose;
        bool disableClose;
        bool closeFirst;  // ClosePopUp before the key
        int presses;
        bool closes;
    };
    // A hidden or disabled close button blocks the back key, while having no button at all does
    // not. Rows that hide or disable the button need sharedLayout true, since the loop
    // dereferences it.
    const Case cases[] = {
        {"no close button", false, false, false, false, 1, true},
        {"close button visible and enabled", true, false, false, false, 1, true},
        {"close button hidden", true, true, false, false, 1, false},
        {"close button disabled", true, false, true, false, 1, false},
        {"already closing", true, false, false, true, 1, true},
        {"pressed twice", true, false, false, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingPopUp* popup = pushPopUp(c.sharedLayout);
        frames(30);
        ASSERT_EQ(popup->GetCloseButton() != nullptr, c.sharedLayout);
        if (c.hideClose) {
            popup->GetCloseButton()->SetVisible(false);
        }
        if (c.disableClose) {
            popup->GetCloseButton()->DisableGHButton();
        }
        if (c.closeFirst) {
            popup->ClosePopUp();
        }
        for (int i = 0; i < c.presses; ++i) {
            backKey();
        }
        frames(1);
        EXPECT_EQ(popup->IsClosing(), c.closes);
        // Tells one close from several: IsClosing alone would look the same for a second press or
        // for a key that comes after ClosePopUp.
        EXPECT_EQ(popup->outTweens, c.closes ? 1 : 0);
        // All rows share one test, so a popup that refused to close, or a tween still running,
        // would otherwise carry over into the next row.
        testing_support::ScreenStackScope::reset();
        lumora::Tweener::RemoveAllTweens();
    }
}

// The out-tween starts from 1 whatever scale the growing had reached, so the first closing frame
// already shows 0.8333.
TEST_F(PopUpTest, BackWhileGrowingLetsTheOutTweenWin) {
    CountingPopUp* popup = pushPopUp();
    frames(5);
    ASSERT_LT(popup->GetScale(), 1.0f);
    backKey();
    for (int k = 1; k <= 5; ++k) {
        frames(1);
        // Both tweens still run; the out-tween, added later, sets the scale last.
        EXPECT_NEAR(popup->GetScale(), 1.0f - k / 6.0f, 1e-6) << k;
    }
    frames(1);
    EXPECT_EQ(popup->GetScale(), 0.0f);
    EXPECT_EQ(receiver->calls, 1);
    frames(3);
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
    EXPECT_EQ(receiver->calls, 1);
}

TEST_F(PopUpTest, ClosingTwiceStartsOneOutTween) {
    CountingPopUp* popup = pushPopUp();
    frames(30);
    popup->ClosePopUp();
    frames(2);
    popup->ClosePopUp();  // a gain notification and the button, say
    EXPECT_EQ(popup->outTweens, 1);
    // Two frames before the second close and three after make five updates, hence 1/6. Had the
    // second call restarted the tween, only three would count and the scale would be 0.5.
    frames(3);
    EXPECT_NEAR(popup->GetScale(), 1.0f / 6.0f, 1e-6);
    frames(1);
    EXPECT_EQ(popup->GetScale(), 0.0f);
    EXPECT_EQ(receiver->calls, 1);
}

TEST_F(PopUpTest, ClosingLetsTheCollectButtonGoOnceTheLobbyWasReached) {
    for (bool lobbyReached : {false, true}) {
        SCOPED_TRACE(lobbyReached);
        oxb::HUD::GetInstance()->setIsCollectButtonActive(true);
        oxb::GameUtils::GetInstance()->setIsMainLobbyReached(lobbyReached);
        // Cleared after the setup, so the journal holds only what the popup itself causes. Two
        // closes may produce one HUD call at most.
        testing_support::CallJournal::Clear();
        CountingPopUp* popup = pushPopUp();
        frames(30);
        popup->ClosePopUp();
        popup->ClosePopUp();
        EXPECT_EQ(oxb::HUD::GetInstance()->getIsCollectButtonActive(), !lobbyReached);
        EXPECT_EQ(testing_support::CallJournal::CallsOf("HUD::").size(), lobbyReached ? 1u : 0u);
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(PopUpTest, TwoPopUpsClosingInOneFrameEachCallBackOnce) {
    // The stack lets one screen go per frame, so the second is drawn once more at scale 0.
    CountingPopUp* lower = pushPopUp();
    // A receiver of its own for the upper popup; a shared one would add both callbacks together
    // and hide one missing and one doubled.
    auto* other = new CloseReceiver();
    CountingPopUp* upper = push(new CountingPopUp());
    upper->SetCallbackTargetAndFunction(other, &CloseReceiver::Closed);
    frames(30);
    lower->ClosePopUp();
    upper->ClosePopUp();
    frames(10);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(other->calls, 1);
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
    other->release();
}

TEST_F(PopUpTest, DimsTheWholeWindowByScaleAndTintsTheFramePieces) {
    push(new testing_support::ColourScreen(1, 1, 1));
    auto* popup = new CountingPopUp();
    // These come out as the bytes expected of the tinted pieces below: 0.255 * 255 is about 65,
    // 0.412 * 255 about 105, and 1 gives 255.
    popup->SetFrameColor(0.255f, 0.412f, 1.0f, 1.0f);
    push(popup);
    frames(4);
    readBack();
    const float growing = popup->GetScale();
    // Keeps the sample well inside the growth, where the dim can be told from both none and full.
    ASSERT_GT(growing, 0.1f);
    ASSERT_LT(growing, 0.9f);
    // White under a black layer of opacity 0.8 * scale, rounded to the nearest byte: scale 0.5
    // gives 153 and scale 1 gives 51, the value checked once the popup is full size.
    const auto dimmed = [](float scale) {
        return static_cast<std::uint8_t>(255.0f * (1.0f - 0.8f * scale) + 0.5f);
    };
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {959, 0}, {0, 639}, {959, 639}}) {
        EXPECT_TRUE(rgbNear(windowPixel(x, y), dimmed(growing), dimmed(growing), dimmed(growing), 3))
            << x << "," << y << " " << describe(windowPixel(x, y)) << " at scale " << growing;
    }
    frames(40);
    readBack();
    ASSERT_FLOAT_EQ(popup->GetScale(), 1.0f);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {959, 0}, {0, 639}, {959, 639}, {480, 600}}) {
        EXPECT_TRUE(rgbNear(windowPixel(x, y), 51, 51, 51, 3))
            << x << "," << y << " " << describe(windowPixel(x, y));
    }
    struct Piece {
        const char* name;
        float x, y;
        std::uint8_t r, g, b;
    };
    // The stretched-end probes lie 18 points from the first probe of the same piece, so they fail
    // if the piece is drawn without its scale.
    const Piece pieces[] = {
        {"EdgeX (scaleX)", 240, 290, 65, 105, 255},
        {"EdgeX's stretched end", 258, 290, 65, 105, 255},
        {"EdgeY (scaleY)", 30, 200, 65, 105, 255},
        {"EdgeY's stretched end", 30, 182, 65, 105, 255},
        {"Panel (scaled)", 120, 100, 65, 105, 255},
        {"Glow (scaleXY), untinted", 400, 60, 255, 255, 255},
        {"Glow's stretched corner", 382, 42, 255, 255, 255},
        {"solid5", 240, 160, 0, 200, 0},
        {"Logo", 240, 220, 255, 0, 255},
        {"CloseButton", kCloseX, kCloseY, 255, 128, 0},
    };
    for (const Piece& piece : pieces) {
        EXPECT_TRUE(rgbNear(designPixel(piece.x, piece.y), piece.r, piece.g, piece.b, 3))
            << piece.name << " " << describe(designPixel(piece.x, piece.y));
    }
    // The tints did not reach the pieces beyond their stretch: dim there.
    EXPECT_TRUE(rgbNear(designPixel(262, 290), 51, 51, 51, 3)) << describe(designPixel(262, 290));
}

TEST_F(PopUpTest, AtHalfScaleTheCentreStaysAndACornerPieceSitsHalfwayIn) {
    CountingPopUp* popup = pushPopUp();
    frames(30);
    setScale(popup, 0.5);
    frames(1);
    readBack();
    // solid5 on the design centre (240, 160) stays there.
    EXPECT_TRUE(rgbNear(designPixel(240, 160), 0, 200, 0, 3)) << describe(designPixel(240, 160));
    // Corner at (40, 40) moves halfway to the centre: (140, 100), at half its size.
    EXPECT_TRUE(rgbNear(designPixel(140, 100), 220, 0, 0, 3)) << describe(designPixel(140, 100));
    // The wide tolerance of 40 makes these negative checks stricter: even a colour roughly like
    // the corner's fails. The probe at 143 lies just 3 points from the piece's new centre, so a
    // corner that moved but kept its full size is caught.
    EXPECT_FALSE(rgbNear(designPixel(40, 40), 220, 0, 0, 40)) << describe(designPixel(40, 40));
    EXPECT_FALSE(rgbNear(designPixel(143, 100), 220, 0, 0, 40)) << describe(designPixel(143, 100));
    // Half the dim, over a black window.
    EXPECT_TRUE(rgbNear(windowPixel(5, 5), 0, 0, 0, 2));
}

}  // namespace
