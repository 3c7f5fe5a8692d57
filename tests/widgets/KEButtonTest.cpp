/*
 * Puts a button through touch-down, move and release calls and checks its state, its displayed
 * frame, its held flag and the callbacks that reach a counting listener. Each test opens a display
 * scope before making any engine object, then gets its button from one helper that fixes its place
 * and size, so the coordinates in the tests can be read against known edges. Callback ownership,
 * the press sound and the mapping of points through camera and zoom are checked on the same kind
 * of button.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LMREngine/Settings/EngineUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/String.h"
#include "studio/widgets/buttons/KEButton.h"
#include "tests/support/LumoraDisplay.h"

using kestrane::KEButton;
using kestrane::KEButtonDisabled;
using kestrane::KEButtonEnabled;
using kestrane::KEButtonHeld;
using kestrane::KEButtonStates;

namespace {

// Stands in for the code a button calls. It derives from engine::Object so that its method can be
// passed as the button's target, and it counts calls as well as keeping the argument, because a
// null argument alone would look the same as no call.
class Listener : public engine::Object {
public:
    void fired(engine::Object* argument) {
        ++fires;
        lastArgument = argument;
    }
    int fires = 0;
    engine::Object* lastArgument = nullptr;
};

// A button covering (10..30, 10..30), animated with one grid frame per state.
KEButton* newButton(Listener* listener, engine::Object* callback = nullptr) {
    // The autorelease owns the new button, so tests hold plain pointers and delete nothing.
    auto* button = engine::autoreleased(new KEButton(listener, &Listener::fired, callback));
    button->Initialize(20, 20, true, 0, 3, 0, 3);
    button->SetPosition(10, 10);
    return button;
}

// One touch call and the state expected right after it. Expectations sit on the step rather than
// on the case, so a wrong state in the middle of a gesture is caught even if the last one is
// right.
struct TouchStep {
    char kind;  // 'd' down, 'm' move, 'u' up
    int x;
    int y;
    KEButtonStates stateAfter;
};

// A gesture on a fresh button. The fire count is compared once, after the last step, so it covers
// the whole gesture.
struct TouchCase {
    const char* name;
    bool startDisabled;
    // Hides the button after a 'd' step and before that step's checks, so the press itself still
    // lands on a visible button.
    bool hideAfterDown;
    std::vector<TouchStep> steps;
    int fires;
};

}  // namespace

TEST(KEButton, TouchSequences) {
    testing_support::DisplayScope scope(false);
    // The cases pin down when a release fires: the press must start inside, stay inside and end
    // inside. In "drag out and back" the move to x = 40 passes the right edge at 30 and drops the
    // hold; returning to 20 does not take it up again, so the release there fires nothing. In the
    // edge case both 10 and 30 count as inside, on either axis.
    const std::vector<TouchCase> cases = {
        {"press and release inside",
         false,
         false,
         {{'d', 20, 20, KEButtonHeld}, {'u', 21, 21, KEButtonEnabled}},
         1},
        {"move within keeps it held",
         false,
         false,
         {{'d', 20, 20, KEButtonHeld}, {'m', 29, 12, KEButtonHeld}, {'u', 29, 12, KEButtonEnabled}},
         1},
        {"release outside", false, false, {{'d', 20, 20, KEButtonHeld}, {'u', 50, 20, KEButtonEnabled}}, 0},
        {"drag out and back",
         false,
         false,
         {{'d', 20, 20, KEButtonHeld},
          {'m', 40, 20, KEButtonEnabled},
          {'m', 20, 20, KEButtonEnabled},
          {'u', 20, 20, KEButtonEnabled}},
         0},
        {"down outside, up inside",
         false,
         false,
         {{'d', 5, 5, KEButtonEnabled}, {'u', 20, 20, KEButtonEnabled}},
         0},
        {"disabled ignores everything",
         true,
         false,
         {{'d', 20, 20, KEButtonDisabled}, {'m', 40, 20, KEButtonDisabled}, {'u', 20, 20, KEButtonDisabled}},
         0},
        {"hidden after the press still fires",
         false,
         true,
         {{'d', 20, 20, KEButtonHeld}, {'u', 20, 20, KEButtonEnabled}},
         1},
        {"edges belong to the button",
         false,
         false,
         {{'d', 10, 30, KEButtonHeld}, {'u', 30, 10, KEButtonEnabled}},
         1},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new listener and button for every case keep fire counts and leftover states from
        // leaking into the next one.
        auto* listener = engine::autoreleased(new Listener());
        KEButton* button = newButton(listener);
        if (c.startDisabled) {
            button->DisableButton();
        }
        for (const TouchStep& step : c.steps) {
            if (step.kind == 'd') {
                button->HandleTouchAtX(step.x, step.y);
                if (c.hideAfterDown) {
                    button->SetVisible(false);
                }
            } else if (step.kind == 'm') {
                button->HandleTouchMoveAtX(step.x, step.y);
            } else {
                button->HandleTouchEndAtX(step.x, step.y);
            }
            EXPECT_EQ(button->getCurrentState(), step.stateAfter)
                << step.kind << " " << step.x << "," << step.y;
            // The cast holds because the enum's values double as frame numbers for an animated
            // button: enabled is frame 0 and disabled is frame 2. Renumbering the states would
            // break this check.
            EXPECT_EQ(button->GetFrame(), static_cast<int>(step.stateAfter));
            EXPECT_EQ(button->IsHeld(), step.stateAfter == KEButtonHeld);
        }
        EXPECT_EQ(listener->fires, c.fires);
    }
}

// Visibility is tested at the touch down, in contrast to the table's case that hides the button
// after the press and still fires. An ordinary press and release also ends in the enabled state,
// so it is the zero fire count that proves the press was ignored.
TEST(KEButton, AnInvisibleButtonIgnoresTheTouchDown) {
    testing_support::DisplayScope scope(false);
    auto* listener = engine::autoreleased(new Listener());
    KEButton* button = newButton(listener);
    button->SetVisible(false);
    button->HandleTouchAtX(20, 20);
    button->HandleTouchEndAtX(20, 20);
    EXPECT_EQ(button->getCurrentState(), KEButtonEnabled);
    EXPECT_EQ(listener->fires, 0);
}

TEST(KEButton, FiresWithItsCallbackObjectAndFollowsChangedTargets) {
    testing_support::DisplayScope scope(false);
    auto* first = engine::autoreleased(new Listener());
    auto* second = engine::autoreleased(new Listener());
    engine::String* payload = engine::String::create("payload");
    KEButton* button = newButton(first, payload);
    EXPECT_EQ(payload->retainCount(), 2);  // the frame's and the button's
    // Fires directly, with no touch before it, and passes the callback object given at
    // construction.
    button->ProcessButton();
    EXPECT_EQ(first->lastArgument, payload);

    button->ChangeTargetFunction(second, &Listener::fired, nullptr);
    // Changing the target must drop the button's hold on the old callback object, which leaves
    // only the frame's.
    EXPECT_EQ(payload->retainCount(), 1);
    button->HandleTouchAtX(20, 20);
    button->HandleTouchEndAtX(20, 20);
    // Still 1, from the direct call above: the touch went to the new target alone.
    EXPECT_EQ(first->fires, 1);
    EXPECT_EQ(second->fires, 1);
    EXPECT_EQ(second->lastArgument, nullptr);
}

TEST(KEButton, StatesShowTheirFrameOnlyWhenAnimated) {
    testing_support::DisplayScope scope(false);
    auto* listener = engine::autoreleased(new Listener());
    KEButton* animated = newButton(listener);
    animated->DisableButton();
    EXPECT_EQ(animated->GetFrame(), 2);
    animated->EnableButton();
    EXPECT_EQ(animated->GetFrame(), 0);

    // The same button without animation: its state changes as before, but the frame stays at 0.
    auto* still = engine::autoreleased(new KEButton(listener, &Listener::fired, nullptr));
    still->Initialize(20, 20, false, 0, 1, 0, 1);
    still->DisableButton();
    EXPECT_EQ(still->getCurrentState(), KEButtonDisabled);
    EXPECT_EQ(still->GetFrame(), 0);
    // The state alone does not make the button held.
    still->SetButtonState(KEButtonHeld);
    EXPECT_FALSE(still->IsHeld());
}

TEST(KEButton, HoldingPlaysItsSoundOnce) {
    testing_support::DisplayScope scope(false);
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // The plain pointer has to be taken before the move, since the engine owns the backend
    // afterwards. It is good only until another backend is set.
    engine::RecordingAudioBackend* recorder = backend.get();
    engine::AudioEngine::instance().setBackend(std::move(backend));
    recorder->clearCalls();  // the volumes carried over
    auto* listener = engine::autoreleased(new Listener());
    KEButton* button = newButton(listener);
    button->HandleTouchAtX(20, 20);
    EXPECT_TRUE(recorder->calls().empty());  // no sound given

    // Ends the first press, so that the next touch down begins a new one and can play the sound.
    button->HandleTouchEndAtX(20, 20);
    button->setButtonSound("click.wav");
    button->HandleTouchAtX(20, 20);
    // An assertion rather than an expectation, because the next line reads the first entry and
    // must not run on an empty list.
    ASSERT_EQ(recorder->calls().size(), 1u);
    EXPECT_EQ(recorder->calls()[0], "playEffect click.wav once");
    // The audio engine is shared by the whole process, so the recorder is taken out before other
    // tests use it.
    engine::AudioEngine::instance().setBackend(nullptr);
}

// On a layer other than 0, a point becomes (point + camera / 2) / zoom, cut to a whole number,
// before it is compared with the button's edges. The settings build up through the test: the
// camera x of 100 still adds 50 after the zoom is set to 2.
TEST(KEButton, PointsOnALayerAreMappedWithCameraAndZoom) {
    testing_support::DisplayScope scope(false);
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    auto* listener = engine::autoreleased(new Listener());
    KEButton* button = newButton(listener);
    button->SetPosition(50, 0);  // covers 50..70 by 0..20

    EXPECT_FALSE(button->ContainsPoint(0, 0));
    settings->setCameraX(100);
    EXPECT_FALSE(button->ContainsPoint(0, 0));  // layer 0: no mapping
    button->SetObjectLayer(2);
    EXPECT_TRUE(button->ContainsPoint(0, 0));    // (0 + 100 / 2) / 1 = 50
    EXPECT_FALSE(button->ContainsPoint(-1, 0));  // 49
    // The right edge is inclusive here too.
    EXPECT_TRUE(button->ContainsPoint(20, 0));   // 70

    settings->setScreenZoomFactor(2);
    EXPECT_TRUE(button->ContainsPoint(50, 0));   // (50 + 50) / 2 = 50
    // (91 + 50) / 2 is 70.5; without the truncation it would lie past the edge at 70.
    EXPECT_TRUE(button->ContainsPoint(91, 0));   // 70.5 truncates to 70
    EXPECT_FALSE(button->ContainsPoint(92, 0));  // 71
    settings->setCameraY(-40);
    EXPECT_TRUE(button->ContainsPoint(50, 20));  // y (20 - 20) / 2 = 0
}
