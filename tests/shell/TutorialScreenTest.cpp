// The tutorial's three steps: the cover, the grow of its panel and text, the touches each step
// takes, its actions and callbacks, and the objects a step may lack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/text/BitmapFontLabel.h"
#include "game/machines/ExpandingWildsMachine.h"
#include "tests/shell/LobbyPopUpsSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using oxb::MachineSelectionScreen;
using oxb::TutorialScreen;
using testing_support::LobbyPopUpsTest;

// The opener's close callback, counted.
class Opener : public engine::Object {
public:
    void Closed() { ++closed; }
    int closed = 0;
};

class TutorialScreenTest : public LobbyPopUpsTest {
protected:
    // Hands the screen to the stack and runs one frame, so the caller gets a tutorial whose first
    // update is already done. The frame counts in the tests start from that one update.
    TutorialScreen* open(int step) {
        auto* tutorial = new TutorialScreen(step);
        tutorial->SetCallbackTargetAndFunction(&opener_, &Opener::Closed);
        push(tutorial);
        frames(1);
        return tutorial;
    }
    // Gives an empty string when the step has no label or the label has no engine label, so a
    // missing text shows up as a failed comparison and not as a null access.
    static std::string text(const TutorialScreen* tutorial) {
        const lumora::LMRBMFontLabel* label = tutorial->getTextLabel();
        return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                      : "";
    }
    static void tapAt(const engine::Point& at) { tapDesign(at.x, at.y); }

    // Googletest builds a new fixture for each test, so the count starts at 0 there. It is not
    // cleared between the cases of a loop: a check for 0 inside a loop covers the earlier cases
    // too.
    Opener opener_;
};

TEST_F(TutorialScreenTest, EachStepBuildsOnlyItsOwnObjects) {
    struct Case {
        int step;
        const char* text;
        float frameX, frameY;
        bool playArea;
        bool spin;
        std::size_t buttons;
    };
    const Case cases[] = {
        {1, "Select Fire Bird or \n Ice Bear to explore the \n Glimmerhall Universe!", 240, 250, false, false,
         2},
        {2, "Select a Stage to \n Start Playing!", 300, 240, true, false, 0},
        {3, "Each spin contributes \n to the level meter!", 270, 240, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Must exist before open(), because the layout error checked below is logged while the
        // step is being opened.
        testing_support::LogCapture log;
        TutorialScreen* tutorial = open(c.step);
        EXPECT_EQ(text(tutorial), c.text);
        ASSERT_NE(tutorial->getFrameObject(), nullptr);
        EXPECT_FLOAT_EQ(tutorial->getFrameObject()->GetCenterX(), c.frameX);
        EXPECT_FLOAT_EQ(tutorial->getFrameObject()->GetCenterY(), c.frameY);
        // Only the frame is yielded to the layout; the other steps' objects make nothing.
        EXPECT_EQ(tutorial->GetLayoutObjectByName("frame" + std::to_string(c.step)),
                  tutorial->getFrameObject());
        EXPECT_EQ(tutorial->getPlayArea() != nullptr, c.playArea);
        EXPECT_EQ(tutorial->getSpinButton() != nullptr, c.spin);
        EXPECT_EQ(tutorial->GetInteractiveList()->count(), c.buttons);
        EXPECT_TRUE(log.contains("ERROR: Layout Object Stray could not be found."));
        // Empties the stack so that the next step does not open on top of this one. The tutorial
        // pointer must not be used after this.
        testing_support::ScreenStackScope::reset();
    }
}

// The cover gains 0.05 per update, so 0.85 takes 0.85 / 0.05 = 17 updates, and the one made by
// open() counts as the first.
TEST_F(TutorialScreenTest, TheCoverDarkensTo85PercentIn17FramesAndThePanelGrowsFromNothing) {
    TutorialScreen* tutorial = open(2);  // its first update has run
    EXPECT_FLOAT_EQ(tutorial->getDimAlpha(), 0.05f);
    EXPECT_LT(tutorial->getContentScale(), 0.2f);
    // 1 + 15 = 16 updates give 16 x 0.05 = 0.80, still under the limit; the single frame after the
    // check adds the 17th and reaches 0.85.
    frames(15);
    EXPECT_LT(tutorial->getDimAlpha(), TutorialScreen::kDimMax);
    frames(1);
    EXPECT_FLOAT_EQ(tutorial->getDimAlpha(), TutorialScreen::kDimMax);
    // 40 more updates would carry an unlimited cover far past 1.0, so this proves that it stops at
    // the limit. They also give the panel time to reach full size.
    frames(40);
    EXPECT_FLOAT_EQ(tutorial->getDimAlpha(), TutorialScreen::kDimMax);
    EXPECT_FLOAT_EQ(tutorial->getContentScale(), 1.0f);
    EXPECT_FLOAT_EQ(tutorial->getFrameObject()->GetXScale(), 1.0f);
}

TEST_F(TutorialScreenTest, StepTwoOpensTheFirstMachineOnlyFromItsPlayArea) {
    MachineSelectionScreen* lobby = enterLobby();  // a new player: the welcome first
    // Lets the welcome finish growing before it is collected. The tutorial opens only after the
    // welcome has shrunk again, hence the second wait below.
    frames(oxb::PopUp::kTweenInUpdates + 1);
    static_cast<oxb::WelcomeScreen*>(top())->Collect();
    frames(oxb::PopUp::kTweenOutUpdates + 3);
    auto* tutorial = dynamic_cast<TutorialScreen*>(top());
    ASSERT_NE(tutorial, nullptr) << topKind();
    (void)lobby;
    // The area is the fixture's 100 x 120 frame turned a quarter about its centre (80, 230):
    // 120 wide and 100 high.
    struct Case {
        float x, y;
        bool inside;
    };
    // Turned, the area spans x 20 to 140 and y 180 to 280; unturned it would span x 30 to 130 and
    // y 170 to 290. So (80, 285) hits only the unturned frame and (135, 230) only the turned one,
    // which shows that the rotation is respected. The inside tap has to be last, as it makes the
    // tutorial exit.
    const Case taps[] = {{300, 100, false}, {80, 285, false}, {135, 230, true}};
    for (const Case& c : taps) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        tapDesign(c.x, c.y);
        EXPECT_EQ(tutorial->IsExiting(), c.inside);
    }
    // The lobby's callback asked the first tile, whose assets are ready: its machine opens.
    EXPECT_NE(
        dynamic_cast<oxb::ExpandingWildsMachine*>(lumora::LMRLoadingScreen::GetInstance()->nextScreen()),
        nullptr);
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getTutorialActive()) << "the machine's step comes next";
}

TEST_F(TutorialScreenTest, StepThreePagesToTheSpinButtonWhichEndsTheTutorial) {
    // Set to true first, so that the false expected at the end can only come from the spin.
    oxb::GameUtils::GetInstance()->setTutorialActive(true);
    TutorialScreen* tutorial = open(3);
    oxb::GHButton* spin = tutorial->getSpinButton();
    ASSERT_NE(spin, nullptr);
    // Taken while the button is still hidden, and reused for each tap on its place, so one point
    // serves both the page turns and the final spin.
    const engine::Point spinAt{spin->GetCenterX(), spin->GetCenterY()};
    EXPECT_FALSE(spin->IsVisible());
    EXPECT_EQ(spin->getCurrentState(), oxb::ButtonDisabled);
    struct Page {
        const char* text;
        float frameX, frameY;  // the frame4 and frame5 points
        float textX, textY;    // the text4 and text5 points
        bool spinShown;
    };
    const Page pages[] = {
        {"Fill the level meter and get one token. Use them to unlock new stages!", 300, 200, 300, 200, false},
        {"Press the spin button to begin your journey!", 240, 150, 240, 150, true},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.text);
        // The panel must be back at full size before each tap; only then does the scale of 0
        // checked afterwards prove that the tap restarted the grow.
        frames(TutorialScreen::kGrowSteps + 1);
        EXPECT_FLOAT_EQ(tutorial->getContentScale(), 1.0f);
        // A tap on the (hidden) button's place only turns the page.
        tapAt(spinAt);
        EXPECT_EQ(opener_.closed, 0);
        EXPECT_EQ(text(tutorial), page.text);
        EXPECT_FLOAT_EQ(tutorial->getContentScale(), 0.0f) << "the grow restarts";
        EXPECT_FLOAT_EQ(tutorial->getFrameObject()->GetCenterX(), page.frameX);
        EXPECT_FLOAT_EQ(tutorial->getFrameObject()->GetCenterY(), page.frameY);
        EXPECT_FLOAT_EQ(tutorial->getTextLabel()->GetOrigin().x, page.textX);
        EXPECT_FLOAT_EQ(tutorial->getTextLabel()->GetOrigin().y, page.textY);
        EXPECT_EQ(spin->IsVisible(), page.spinShown);
        EXPECT_EQ(spin->getCurrentState() != oxb::ButtonDisabled, page.spinShown);
    }
    // The back key closes nothing.
    backKey();
    frames(2);
    EXPECT_TRUE(testing_support::isStacked(tutorial));
    // A tap beside the button from page 2 on does nothing; on it, the spin goes.
    tapDesign(100, 100);
    EXPECT_EQ(opener_.closed, 0);
    // The test runs just two frames after the last page turn, not the kGrowSteps + 1 it waits in
    // the loop, and the button still takes the tap.
    tapAt(spinAt);
    EXPECT_EQ(opener_.closed, 1);
    EXPECT_TRUE(tutorial->IsExiting());
    EXPECT_FALSE(oxb::GameUtils::GetInstance()->getTutorialActive());
    // Four taps were made: two page turns, the miss beside the button and the spin. The last test
    // also reaches 4 with four taps.
    EXPECT_EQ(tutorial->getPageCount(), 4);
}

TEST_F(TutorialScreenTest, StepOneChoosesTheElementAndReloadsTheLobbyWithoutItsCallback) {
    struct Case {
        const char* button;
        oxb::GameUtils::elementType element;
        const char* sound;
    };
    const Case cases[] = {{"iceButton", oxb::GameUtils::ElementIce, "playEffect ice_select.wav once"},
                          {"fireButton", oxb::GameUtils::ElementFire, "playEffect fire_select.wav once"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Starts from the opposite element, so the check after the tap cannot pass on a value that
        // was already there.
        oxb::GameUtils::GetInstance()->setCurrentElementType(c.element == oxb::GameUtils::ElementIce
                                                                 ? oxb::GameUtils::ElementFire
                                                                 : oxb::GameUtils::ElementIce);
        TutorialScreen* tutorial = open(1);
        frames(TutorialScreen::kGrowSteps);
        oxb::GHButton* button = tutorial->GetGHButtonByName(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->GetTouchExtraOffsetY(), 10.0f);
        engine::AudioEngine::instance().playBackgroundMusic("machine_selection_bg.mp3", true);
        // Compared as a difference, since music may have been stopped earlier. The effect counts
        // can be absolute, because each sound belongs to only one of the two cases.
        const int stops = testing_support::soundCallCount("stopMusic");
        tapDesign(button->GetCenterX(), button->GetCenterY());
        EXPECT_EQ(oxb::GameUtils::GetInstance()->getCurrentElementType(), c.element);
        EXPECT_EQ(testing_support::soundCallCount(c.sound), 1);
        EXPECT_EQ(testing_support::soundCallCount("stopMusic"), stops + 1);
        auto* next =
            dynamic_cast<MachineSelectionScreen*>(lumora::LMRLoadingScreen::GetInstance()->nextScreen());
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->isOpenedForUnlock());
        // open() did set the callback, so 0 shows that step one leaves by way of the loading
        // screen without calling it.
        EXPECT_EQ(opener_.closed, 0);
        // Clears the loading screen between the cases, so that the lobby found by the second case
        // is the one its own tap asked for.
        lumora::LMRLoadingScreen::GetInstance()->Reset();
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(TutorialScreenTest, ALayoutWithoutTheStepsObjectsAndNoLobbyAreSkipped) {
    // No layout at all: nothing is laid out, and the steps go on without their objects.
    engine::FileUtils::setAssetFolders({GLH_SHELL_FONTS_DIR});
    for (int step : {1, 2, 3}) {
        SCOPED_TRACE(step);
        TutorialScreen* tutorial = open(step);
        EXPECT_EQ(tutorial->getFrameObject(), nullptr);
        EXPECT_EQ(tutorial->getTextLabel(), nullptr);
        frames(20);
        // With no play area, button or spin to hit, the taps never reach the callback. Step three
        // still counts its four taps, while steps one and two stay at 0.
        for (int tap = 0; tap < 4; ++tap) {
            tapDesign(80, 230);
            frames(1);
        }
        EXPECT_EQ(opener_.closed, 0);
        EXPECT_EQ(tutorial->getPageCount(), step == 3 ? 4 : 0);
        testing_support::ScreenStackScope::reset();
    }
    // The asset folders are static state that outlives this test, so they are put back for the
    // tests after it. The checks above are all EXPECT; a failing ASSERT would return early and
    // skip this line.
    engine::FileUtils::setAssetFolders(testing_support::shellAssetFolders());
}

}  // namespace
