/*
 * Puts buttons on a small screen, sends touches to the screen by coordinates, and checks which
 * actions ran and what state each button was left in. The screen finds the buttons under a touch,
 * and a button answers by calling a member function of the screen, which writes to the journal the
 * tests compare. Each test opens its display scope before it makes a screen, and works with button
 * pointers that the screen's list keeps alive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Array.h"
#include "studio/slots/SlotInteractiveScreen.h"
#include "studio/slots/SlotsButton.h"
#include "tests/support/LumoraDisplay.h"

using kestrane::ButtonDisabled;
using kestrane::ButtonEnabled;
using kestrane::ButtonHeld;
using kestrane::ButtonStates;
using kestrane::SlotInteractiveScreen;
using kestrane::SlotsButton;

namespace {

// A screen whose two actions write into a journal; an optional hook runs inside the first.
class ButtonScreen : public SlotInteractiveScreen {
public:
    void First() {
        journal.push_back("first");
        // The hook runs after "first" is in the journal, so whatever the hook writes follows it,
        // as in "first", "sounds 1".
        if (onFirst) {
            onFirst(*this);
        }
    }
    void Second() { journal.push_back("second"); }

    // A 20 x 20 button covering x..x+20, y..y+20, with three frames, listed on this screen.
    SlotsButton* add(void (ButtonScreen::*action)(), float x, float y) {
        // The list takes its own reference, so the one from new is given up here. The pointer
        // returned is borrowed and lasts only while a list still holds the button.
        auto* button = new SlotsButton(this, action);
        button->Initialize(20, 20, false, 0, 3, 0, 3);
        button->SetPosition(x, y);
        AddToIntercativeList(button);
        button->release();
        return button;
    }

    std::vector<std::string> journal;
    std::function<void(ButtonScreen&)> onFirst;
};

// One input of a touch sequence. The coordinates count only for 'd', 'm' and 'u'; 'D' and 'E' set
// the first button's state directly, and their 0, 0 is filler.
struct Step {
    char kind;  // 'd' down, 'm' move, 'u' up, 'D' disable the first button, 'E' enable it
    int x, y;
};

struct TouchCase {
    const char* name;
    bool overlapping;  // a second button over the first's right half
    bool disableAllInAction;
    std::vector<Step> steps;
    std::vector<std::string> fired;
    // Also the frame expected at the end, because an idle button's frame number equals its state's
    // value.
    ButtonStates firstStateAfter;
};

}  // namespace

// Leaving the button cancels the press for good: down at 5, move to 60, back to 5 and lift gives
// an empty journal. A disabled button ignores the down, so enabling it before the lift does not
// help. Disabling and enabling it during a press, however, leaves that press alive and the lift
// still fires.
TEST(SlotsButtonTest, TouchSequencesFireOnlyALiftInsideAfterADownInside) {
    const std::vector<TouchCase> cases = {
        {"down and up inside", false, false, {{'d', 5, 5}, {'u', 6, 6}}, {"first"}, ButtonEnabled},
        {"up outside", false, false, {{'d', 5, 5}, {'u', 60, 6}}, {}, ButtonEnabled},
        {"out and back in",
         false,
         false,
         {{'d', 5, 5}, {'m', 60, 5}, {'m', 5, 5}, {'u', 5, 5}},
         {},
         ButtonEnabled},
        {"down outside, slide in", false, false, {{'d', 60, 5}, {'m', 5, 5}, {'u', 5, 5}}, {}, ButtonEnabled},
        {"disabled, then enabled before the lift",
         false,
         false,
         {{'D', 0, 0}, {'d', 5, 5}, {'E', 0, 0}, {'u', 5, 5}},
         {},
         ButtonEnabled},
        {"disabled while held, enabled, lifted inside",
         false,
         false,
         {{'d', 5, 5}, {'D', 0, 0}, {'E', 0, 0}, {'u', 5, 5}},
         {"first"},
         ButtonEnabled},
        {"an action that disables all", false, true, {{'d', 5, 5}, {'u', 5, 5}}, {"first"}, ButtonDisabled},
        {"overlapping buttons both fire",
         true,
         false,
         {{'d', 15, 5}, {'u', 15, 5}},
         {"first", "second"},
         ButtonEnabled},
        {"only the button under the touch fires",
         true,
         false,
         {{'d', 2, 5}, {'u', 2, 5}},
         {"first"},
         ButtonEnabled},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::DisplayScope display(false);
        auto* screen = engine::autoreleased(new ButtonScreen());
        SlotsButton* first = screen->add(&ButtonScreen::First, 0, 0);
        // The second button covers x 10 to 30, so a touch at 15 lies in both and one at 2 only in
        // the first. The journal then shows the order in which the buttons were added.
        if (c.overlapping) {
            screen->add(&ButtonScreen::Second, 10, 0);
        }
        // The hook disables the button while its own lift is still being handled. The case expects
        // ButtonDisabled at the end, so the button must not set itself back to enabled after the
        // action returns.
        if (c.disableAllInAction) {
            screen->onFirst = [](ButtonScreen& s) { s.DisableAllButtons(); };
        }
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case 'd':
                    screen->HandleTouchAtX(step.x, step.y);
                    break;
                case 'm':
                    screen->HandleTouchMoveAtX(step.x, step.y);
                    break;
                case 'u':
                    screen->HandleTouchEndAtX(step.x, step.y);
                    break;
                case 'D':
                    first->setCurrentState(ButtonDisabled);
                    break;
                case 'E':
                    first->setCurrentState(ButtonEnabled);
                    break;
            }
        }
        EXPECT_EQ(screen->journal, c.fired);
        EXPECT_EQ(first->getCurrentState(), c.firstStateAfter);
        EXPECT_EQ(first->GetFrame(), static_cast<int>(c.firstStateAfter));
        EXPECT_FALSE(first->IsTouched());
    }
}

TEST(SlotsButtonTest, AHeldButtonShowsItsHeldFrameAndPlaysItsSoundOnceBeforeTheAction) {
    testing_support::DisplayScope display(false);
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // The audio engine takes ownership of the backend, so this raw pointer is good only until
    // setBackend is called again at the end of the test.
    engine::RecordingAudioBackend* recorder = backend.get();
    engine::AudioEngine::instance().setBackend(std::move(backend));
    // Drops anything recorded while the backend was being installed, so the counts below start
    // from zero.
    recorder->clearCalls();
    auto* screen = engine::autoreleased(new ButtonScreen());
    SlotsButton* button = screen->add(&ButtonScreen::First, 0, 0);
    button->setButtonSound("button_click.wav");
    // Notes how many sounds had been recorded when the action ran. "sounds 1" therefore proves the
    // click came before the action; a sound played afterwards would give "sounds 0".
    screen->onFirst = [recorder](ButtonScreen& s) {
        s.journal.push_back("sounds " + std::to_string(recorder->calls().size()));
    };

    screen->HandleTouchAtX(5, 5);
    EXPECT_EQ(button->getCurrentState(), ButtonHeld);
    EXPECT_EQ(button->GetFrame(), 2);
    EXPECT_TRUE(recorder->calls().empty());
    screen->HandleTouchEndAtX(5, 5);
    EXPECT_EQ(screen->journal, (std::vector<std::string>{"first", "sounds 1"}));
    EXPECT_EQ(recorder->calls(), (std::vector<std::string>{"playEffect button_click.wav once"}));
    // The engine is shared by the whole process, so the recorder is taken out before other tests
    // run. It must not be used after this line.
    engine::AudioEngine::instance().setBackend(nullptr);
}

TEST(SlotsButtonTest, GroupSwitchesLeaveTheExceptedButtonsAsTheyWere) {
    testing_support::DisplayScope display(false);
    auto* screen = engine::autoreleased(new ButtonScreen());
    SlotsButton* spin = screen->add(&ButtonScreen::First, 0, 0);
    SlotsButton* bet = screen->add(&ButtonScreen::Second, 40, 0);
    SlotsButton* lines = screen->add(&ButtonScreen::Second, 80, 0);
    auto* except = engine::Array::create();
    except->addObject(spin);

    // With the others disabled and spin held, spin is in a state that neither group switch sets.
    // Any change to it would show that the exception list was ignored.
    screen->DisableAllButtons();
    spin->setCurrentState(ButtonHeld);
    screen->EnableAllButtonsExcept(except);
    EXPECT_EQ(spin->getCurrentState(), ButtonHeld);
    EXPECT_EQ(bet->getCurrentState(), ButtonEnabled);
    EXPECT_EQ(lines->getCurrentState(), ButtonEnabled);

    screen->DisableAllButtonsExcept(except);
    EXPECT_EQ(spin->getCurrentState(), ButtonHeld);
    EXPECT_EQ(bet->getCurrentState(), ButtonDisabled);
    EXPECT_EQ(lines->getCurrentState(), ButtonDisabled);

    // Without an exception list the held button is switched too, so all three end up enabled.
    screen->EnableAllButtons();
    for (SlotsButton* button : {spin, bet, lines}) {
        EXPECT_EQ(button->getCurrentState(), ButtonEnabled);
    }
    // The list given is kept (the buttons only it held go with the old one).
    auto* replacement = engine::Array::create();
    // The new list must hold bet before the swap, since the old list's reference goes with it.
    // After the swap the test no longer touches lines, which only the old list held.
    replacement->addObject(bet);
    screen->setInteractiveObjects(replacement);
    EXPECT_EQ(screen->getInteractiveObjects(), replacement);
    screen->DisableAllButtons();
    EXPECT_EQ(bet->getCurrentState(), ButtonDisabled);
}
