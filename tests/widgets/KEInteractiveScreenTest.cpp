/*
 * Checks how a screen handles the buttons on its interactive list: passing touches on, switching
 * them as a group, finding them by name and coping with a list that grows during a touch. The
 * fixture's buttons share one listener and each reports its own name, so the recorded names show
 * which buttons fired and in what order. The last test leaves the list and looks at the display
 * children, where a fader is added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "studio/widgets/buttons/KEButton.h"
#include "studio/widgets/buttons/KEInteractiveScreen.h"
#include "studio/widgets/meters/KEScreenFader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"

using kestrane::KEButton;
using kestrane::KEButtonDisabled;
using kestrane::KEButtonEnabled;
using kestrane::KEInteractiveScreen;

namespace {

class Listener : public engine::Object {
public:
    // The cast is unchecked, so a button aimed at this method may fire only with an engine::String
    // as its callback object. A button built with a null callback must not be fired at it.
    void fired(engine::Object* argument) { fired_.push_back(static_cast<engine::String*>(argument)->text()); }
    std::vector<std::string> fired_;
};

// The members are public because the Adder class in a later test calls add through a plain fixture
// pointer, which protected members would not allow.
class KEInteractiveScreenTest : public testing::Test {
public:
    KEInteractiveScreenTest()
        : screen(engine::autoreleased(new KEInteractiveScreen())),
          listener(engine::autoreleased(new Listener())) {}

    // A 20 x 20 button at (x, y) named and reporting `name`, listed on the screen.
    KEButton* add(const std::string& name, float x, float y) {
        // The name serves twice: as the callback object it identifies the button in the listener's
        // record, and as the object's name it is what the lookup searches.
        auto* button =
            engine::autoreleased(new KEButton(listener, &Listener::fired, engine::String::create(name)));
        button->Initialize(20, 20, false, 0, 1, 0, 1);
        button->SetPosition(x, y);
        button->SetName(name);
        screen->AddToInteractiveList(button);
        return button;
    }

    // Declared first so that it is built before the screen and the listener and destroyed after
    // the other members; moving it down would create engine objects ahead of the display scope.
    testing_support::DisplayScope display{false};
    KEInteractiveScreen* screen;
    Listener* listener;
};

}  // namespace

// A touch is not claimed by the first button it hits. At x = 15 and 16 it lies in both 0..20 and
// 10..30, so both fire, in list order, while the button at 200 stays silent.
TEST_F(KEInteractiveScreenTest, TouchesReachEveryListedButton) {
    add("left", 0, 0);
    add("overlapping", 10, 0);
    add("far", 200, 0);
    screen->HandleTouchAtX(15, 10);
    screen->HandleTouchMoveAtX(16, 10);
    screen->HandleTouchEndAtX(16, 10);
    EXPECT_EQ(listener->fired_, (std::vector<std::string>{"left", "overlapping"}));
}

TEST_F(KEInteractiveScreenTest, GroupsAreSwitchedExceptTheGivenButtons) {
    KEButton* a = add("a", 0, 0);
    KEButton* b = add("b", 30, 0);
    KEButton* c = add("c", 60, 0);
    // Never added to the list, so the group calls leave it alone whether or not it is excepted.
    // Having it among the exceptions must not spare any listed button.
    auto* stranger = engine::autoreleased(new KEButton(listener, &Listener::fired, nullptr));

    engine::Array* except = engine::Array::create();
    except->addObject(stranger);
    screen->DisableAllButtonsExcept(except);
    for (KEButton* button : {a, b, c}) {
        EXPECT_EQ(button->getCurrentState(), KEButtonDisabled);
    }
    EXPECT_EQ(stranger->getCurrentState(), KEButtonEnabled);

    except->addObject(b);
    // An excepted button keeps the state it had: b was disabled by the call before and stays so,
    // while a and c are switched back.
    screen->EnableAllButtonsExcept(except);
    EXPECT_EQ(a->getCurrentState(), KEButtonEnabled);
    EXPECT_EQ(b->getCurrentState(), KEButtonDisabled);
    EXPECT_EQ(c->getCurrentState(), KEButtonEnabled);

    screen->DisableAllButtons();
    // (5, 5) lies inside a, so the empty record shows that the disabled state stops the touch.
    screen->HandleTouchAtX(5, 5);
    screen->HandleTouchEndAtX(5, 5);
    EXPECT_TRUE(listener->fired_.empty());
    screen->EnableAllButtons();
    EXPECT_EQ(b->getCurrentState(), KEButtonEnabled);
}

// Any name containing the text matches, and the first in list order wins: "Play" is in both names,
// and BigPlayButton was added first. A miss returns null and logs an error, also on an empty list.
TEST_F(KEInteractiveScreenTest, ButtonsAreFoundByPartOfTheirName) {
    testing_support::LogCapture log;
    KEInteractiveScreen* empty = engine::autoreleased(new KEInteractiveScreen());
    EXPECT_EQ(empty->GetButtonByName("Play"), nullptr);
    EXPECT_TRUE(log.contains("ERROR: Could not find Button Object by name Play"));

    KEButton* big = add("BigPlayButton", 0, 0);
    add("PlayButton", 30, 0);
    EXPECT_EQ(screen->GetButtonByName("Play"), big);
    // Clears the earlier miss so that the count below covers just this lookup.
    log.clear();
    EXPECT_EQ(screen->GetButtonByName("Stop"), nullptr);
    EXPECT_EQ(log.count("ERROR: Could not find Button Object by name Stop"), 1u);
}

TEST_F(KEInteractiveScreenTest, AButtonThatChangesTheListDuringATouchIsSafe) {
    // The action lists another button while the screen is routing the touch.
    class Adder : public engine::Object {
    public:
        explicit Adder(KEInteractiveScreenTest* test) : test_(test) {}
        void fired(engine::Object*) {
            // Twenty additions in the middle of the screen's walk can make the list move its
            // storage, which would break a walk that keeps pointers into it.
            for (int i = 0; i < 20; ++i) {
                // Placed far from (5, 5), so the new buttons cannot fire even if the same touch
                // reaches them.
                test_->add("more", 500, 500);
            }
        }
        KEInteractiveScreenTest* test_;
    };
    auto* adder = engine::autoreleased(new Adder(this));
    auto* button = engine::autoreleased(new KEButton(adder, &Adder::fired, nullptr));
    button->Initialize(20, 20, false, 0, 1, 0, 1);
    screen->AddToInteractiveList(button);
    screen->HandleTouchAtX(5, 5);
    screen->HandleTouchEndAtX(5, 5);
    // The first button plus 20 added ones. A second firing would have given 41.
    EXPECT_EQ(screen->GetInteractiveList()->count(), 21u);
}

TEST_F(KEInteractiveScreenTest, AFaderGoesOnTopOfTheChildrenSoFar) {
    screen->addDisplayChild(new lumora::LMRBasicObject());
    screen->AddScreenFaderWithAlpha(0.25f);
    // Stops the test before index 1 is read if the fader was not added.
    ASSERT_EQ(screen->displayChildCount(), 2u);
    auto* fader = dynamic_cast<kestrane::KEScreenFader*>(screen->displayChildAt(1));
    ASSERT_NE(fader, nullptr);
    EXPECT_FLOAT_EQ(fader->getAlpha(), 0.25f);
}
