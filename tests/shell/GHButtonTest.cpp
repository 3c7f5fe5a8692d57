// The game button's press rules, as one table of touch sequences.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/shell/base/GHButton.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::GHButton;

// Counts the button's actions and notes how the button looked when its action ran.
class PressTarget : public engine::Object {
public:
    void Fire() {
        ++fired;
        stateAtFire = button->getCurrentState();
        alphaAtFire = button->GetAlpha();
    }
    // Fire() reads this without a null check, so it must be set before the action can run.
    // makeButton does so; a test that builds its own button has to do it itself.
    GHButton* button = nullptr;
    int fired = 0;
    // The -1 here and in alphaAtFire marks that no action has run yet.
    int stateAtFire = -1;
    float alphaAtFire = -1.0f;
};

class GHButtonTest : public testing::Test {
protected:
    void SetUp() override {
        // The display values live in a singleton that all tests here share, and the translation
        // test changes them, so they are put back both before and after each test.
        lumora::EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
        engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingAudioBackend>());
    }
    void TearDown() override {
        engine::AudioEngine::instance().setBackend(nullptr);
        lumora::EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
    }
    // A 40 x 20 button centred on (100, 100): it covers x 80..120 and y 90..110.
    static GHButton* makeButton(PressTarget* target) {
        auto* button = new GHButton(target, &PressTarget::Fire);
        button->SetRect(0, 0, 40, 20);
        button->SetCenter(100, 100);
        target->button = button;
        return button;
    }
};

// Steps: "d X" down, "m X" move, "u X" up (all at y 100), "D" DisableGHButton, "E" EnableGHButton,
// "S2" setCurrentState(ButtonHeld).
void play(GHButton* button, const std::string& steps) {
    std::istringstream in(steps);
    std::string step;
    while (in >> step) {
        int x = 0;
        // The number is read inside the condition. If it is missing, as in a lone "d" at the end,
        // no branch matches and the step is reported as unknown instead of touching at x 0.
        if (step == "d" && in >> x) {
            button->HandleTouchAtX(x, 100);
        } else if (step == "m" && in >> x) {
            button->HandleTouchMoveAtX(x, 100);
        } else if (step == "u" && in >> x) {
            button->HandleTouchEndAtX(x, 100);
        } else if (step == "D") {
            button->DisableGHButton();
        } else if (step == "E") {
            button->EnableGHButton();
        } else if (step == "S2") {
            button->setCurrentState(oxb::ButtonHeld);
        } else {
            ADD_FAILURE() << "unknown step " << step;
        }
    }
}

TEST_F(GHButtonTest, PressTable) {
    struct Case {
        const char* name;
        bool disabled;
        bool hidden;
        const char* sound;  // null: the default sound
        const char* steps;
        int state;
        float alpha;
        int actions;
        int clicks;  // effects played
    };
    // The click belongs to the down and the action to the up, so "down twice, then up" gives 2
    // clicks and 1 action. Moving off ends the press for good: in "d 100 m 200 m 100 u 100" the
    // return does not renew it and the up fires nothing. Disabling or enabling a held button ends
    // the press too. A down at 121 is one past the right edge at 120.
    const Case cases[] = {
        {"down and up on it", false, false, nullptr, "d 100 u 100", oxb::ButtonEnabled, 1.0f, 1, 1},
        {"down only holds", false, false, nullptr, "d 100", oxb::ButtonHeld, 0.5f, 0, 1},
        {"moved off, then up on it", false, false, nullptr, "d 100 m 200 u 100", oxb::ButtonEnabled, 1.0f, 0,
         1},
        {"moved off and back on", false, false, nullptr, "d 100 m 200 m 100 u 100", oxb::ButtonEnabled, 1.0f,
         0, 1},
        {"a move that stays on it", false, false, nullptr, "d 100 m 110 u 115", oxb::ButtonEnabled, 1.0f, 1,
         1},
        {"up off it", false, false, nullptr, "d 100 u 200", oxb::ButtonEnabled, 1.0f, 0, 1},
        {"up without down", false, false, nullptr, "u 100", oxb::ButtonEnabled, 1.0f, 0, 0},
        {"down beside it", false, false, nullptr, "d 121 u 100", oxb::ButtonEnabled, 1.0f, 0, 0},
        {"disabled", true, false, nullptr, "d 100 u 100", oxb::ButtonDisabled, 0.5f, 0, 0},
        {"hidden", false, true, nullptr, "d 100 u 100", oxb::ButtonEnabled, 1.0f, 0, 0},
        {"disabled while held", false, false, nullptr, "d 100 D u 100", oxb::ButtonDisabled, 0.5f, 0, 1},
        {"enabled while held", false, false, nullptr, "d 100 E u 100", oxb::ButtonEnabled, 1.0f, 0, 1},
        {"empty sound", false, false, "", "d 100 u 100", oxb::ButtonEnabled, 1.0f, 1, 0},
        {"down twice", false, false, nullptr, "d 100 d 100", oxb::ButtonHeld, 0.5f, 0, 2},
        {"down twice, then up", false, false, nullptr, "d 100 d 100 u 100", oxb::ButtonEnabled, 1.0f, 1, 2},
        {"state set to held is not a press", false, false, nullptr, "S2 u 100", oxb::ButtonHeld, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is set up once for the whole table, so without this the clicks of earlier
        // rows would add up.
        testing_support::recordingAudio()->clearCalls();
        auto* target = new PressTarget();
        GHButton* button = makeButton(target);
        if (c.disabled) {
            button->DisableGHButton();
        }
        if (c.hidden) {
            button->SetVisible(false);
        }
        if (c.sound != nullptr) {
            button->setButtonSound(c.sound);
        }
        play(button, c.steps);
        EXPECT_EQ(button->getCurrentState(), c.state);
        EXPECT_FLOAT_EQ(button->GetAlpha(), c.alpha);
        // The held state and the press are separate things. In the "S2 u 100" row the state is
        // held but IsHeld() must be false, and the row is picked out by its steps text, so a
        // change to that text has to be made here as well.
        EXPECT_EQ(button->IsHeld(), c.state == oxb::ButtonHeld && std::string(c.steps) != "S2 u 100");
        EXPECT_EQ(target->fired, c.actions);
        EXPECT_EQ(testing_support::soundCallCount("playEffect button_click.wav once"), c.clicks);
        // The total is compared too, so a sound under another name would show. For the empty sound
        // it means that nothing reached the backend.
        EXPECT_EQ(testing_support::recordingAudio()->calls().size(), static_cast<std::size_t>(c.clicks));
        if (c.actions > 0) {
            // The action comes last: the button already looks enabled.
            EXPECT_EQ(target->stateAtFire, oxb::ButtonEnabled);
            EXPECT_FLOAT_EQ(target->alphaAtFire, 1.0f);
        }
        // Each row makes its own pair with new and gives both up here, the button first because it
        // was built on the target.
        button->release();
        target->release();
    }
}

TEST_F(GHButtonTest, TranslationIsDividedByTheResolutionFactorAndTheHDDoubling) {
    struct Case {
        bool hd;
        float factor;
        float translation;
        int hitX;   // a touch here hits (the box is 80..120)
        int missX;  // and here misses
    };
    // The box moves by the translation divided by the factor, halved again on HD, and its edges
    // count as hits. HD with factor 1 moves 80..120 by 50 to 130..170, so 130 and 170 hit while
    // 129 and 171 miss.
    const Case cases[] = {
        {true, 1.0f, 100.0f, 130, 129},                                   // 100 / 2: hits as at x - 50
        {true, 1.0f, 100.0f, 170, 171}, {false, 1.0f, 100.0f, 180, 179},  // not HD: the whole 100
        {true, 2.0f, 100.0f, 105, 104},                                   // 100 / 4
        {true, 1.0f, -40.0f, 60, 59},                                     // left by 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "hd " << c.hd << " factor " << c.factor << " by " << c.translation);
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        settings->setIsHDDisplay(c.hd);
        settings->setResolutionHandler(c.factor);
        auto* target = new PressTarget();
        GHButton* button = makeButton(target);
        button->SetTranslationX(c.translation);
        // The miss comes first, so a press it wrongly started would show in IsHeld() before the
        // good touch sets it.
        button->HandleTouchAtX(c.missX, 100);
        EXPECT_FALSE(button->IsHeld());
        button->HandleTouchAtX(c.hitX, 100);
        button->HandleTouchEndAtX(c.hitX, 100);
        EXPECT_EQ(target->fired, 1);
        button->release();
        target->release();
    }
    // The vertical translation likewise: HD, factor 1, up by 30 hits at y + 15.
    lumora::EngineUtils::GetInstance()->setIsHDDisplay(true);
    lumora::EngineUtils::GetInstance()->setResolutionHandler(1.0f);
    auto* target = new PressTarget();
    GHButton* button = makeButton(target);
    button->SetTranslationY(30.0f);
    // The shift of 30 / 2 = 15 lifts the upper edge from 110 to 125, so 126 misses and 125 still
    // hits.
    button->HandleTouchAtX(100, 126);
    EXPECT_FALSE(button->IsHeld());
    button->HandleTouchAtX(100, 125);
    EXPECT_TRUE(button->IsHeld());
    button->release();
    target->release();
}

TEST_F(GHButtonTest, ANewButtonAndItsAccessors) {
    auto* target = new PressTarget();
    // Built without makeButton, so the accessors show what the constructor alone leaves.
    auto* button = new GHButton(target, &PressTarget::Fire);
    target->button = button;
    EXPECT_EQ(button->getCurrentState(), oxb::ButtonEnabled);
    EXPECT_FALSE(button->IsHeld());
    EXPECT_FALSE(button->getInFirstLayer());
    EXPECT_FALSE(button->getEnableTouchRect());
    EXPECT_EQ(button->getButtonSound(), "button_click.wav");
    EXPECT_EQ(button->GetTranslationX(), 0.0f);
    EXPECT_EQ(button->GetTranslationY(), 0.0f);
    // Setting the state changes the look of nothing.
    button->SetAlpha(0.7f);
    // The 0.7 is neither the 1.0 of an enabled button nor the 0.5 of a held or disabled one, so
    // any change to the alpha would show.
    button->setCurrentState(oxb::ButtonDisabled);
    EXPECT_FLOAT_EQ(button->GetAlpha(), 0.7f);
    // The action runs whatever the state: the button is set to disabled here and the target still
    // fires.
    button->ProcessButton();
    EXPECT_EQ(target->fired, 1);
    button->release();
    target->release();
}

}  // namespace
