// The interactive screen: every touch to every button, world points for first-layer buttons, the
// enable-touch-rect gate, swipe deltas and the look-up by layout name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/shell/base/GHButton.h"
#include "game/shell/base/InteractiveScreen.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::GHButton;
using oxb::InteractiveScreen;

// Drives touches into the interactive screen by hand and compares what its buttons and its swipe
// hooks were told. The fixture builds one screen and one counter for each test, and its buttons
// share a single journal, so the order in which different buttons hear a touch can be read as one
// list. A journalling button writes its line first and then runs the real button handling, which
// may add to the counter. The swipe screen answers the yes-or-no questions through lambdas that a
// test can replace and keeps the reported deltas as text. The swipe table makes its own screens,
// so no row starts from the state of another.
class Counter : public engine::Object {
public:
    void Fire() { ++fired; }
    int fired = 0;
};

// A button that writes every touch it is handed into a journal, then handles it.
class JournalButton : public GHButton {
public:
    // The journal is held by reference, so buttons given the same vector write one common
    // sequence.
    JournalButton(Counter* counter, std::vector<std::string>& journal, std::string name)
        : GHButton(counter, &Counter::Fire), journal_(journal), name_(std::move(name)) {}
    // The line is written before the base handling, so a touch is recorded even when the button
    // then does nothing with it.
    void HandleTouchAtX(int x, int y) override {
        note("down", x, y);
        GHButton::HandleTouchAtX(x, y);
    }
    void HandleTouchMoveAtX(int x, int y) override {
        note("move", x, y);
        GHButton::HandleTouchMoveAtX(x, y);
    }
    void HandleTouchEndAtX(int x, int y) override {
        note("up", x, y);
        GHButton::HandleTouchEndAtX(x, y);
    }

private:
    void note(const char* what, int x, int y) {
        journal_.push_back(name_ + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string>& journal_;
    std::string name_;
};

// A screen whose hooks are lambdas, recording the swipe deltas it is given.
class SwipeScreen : public InteractiveScreen {
public:
    // With no lambda set, every point may swipe.
    bool CanSwipeAtPoint(int x, int y) override { return canSwipe ? canSwipe(x, y) : true; }
    // Counts the question before answering it, so a test can tell one question for the whole touch
    // from one for each button.
    bool CanEnableTouchAtPoint(int x, int y) override {
        ++touchRectQuestions;
        return canEnableTouch ? canEnableTouch(x, y) : true;
    }
    // Deltas are kept as "dx,dy" text, so a whole swipe can be compared with a list such as
    // {"15,-5"}.
    void UpdateSwipeSpeed(int dx, int dy) override {
        speeds.push_back(std::to_string(dx) + "," + std::to_string(dy));
    }
    void UpdateSwipeEndSpeed(int dx, int dy) override {
        ends.push_back(std::to_string(dx) + "," + std::to_string(dy));
    }

    std::function<bool(int, int)> canSwipe;
    std::function<bool(int, int)> canEnableTouch;
    std::vector<std::string> speeds;
    std::vector<std::string> ends;
    int touchRectQuestions = 0;
};

class InteractiveScreenTest : public testing::Test {
protected:
    // The display values are reset at both ends because the engine utilities are shared and one
    // test moves the camera to 300, which would shift the world points of whatever runs next.
    void SetUp() override {
        lumora::EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
        engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingAudioBackend>());
        counter = new Counter();
        screen = new SwipeScreen();
    }
    // The screen goes first, since its buttons were built around the counter.
    void TearDown() override {
        screen->release();
        counter->release();
        engine::AudioEngine::instance().setBackend(nullptr);
        lumora::EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
    }
    // A 20 x 20 button centred on the point, shown and listed.
    JournalButton* addButton(const std::string& name, float x, float y) {
        // The given name is only the journal's; the layout name stays unset until a test calls
        // SetName. The rectangle reaches 10 to each side of the centre, so a button at 100 spans x
        // from 90 to 110.
        auto* button = new JournalButton(counter, journal, name);
        button->SetRect(0, 0, 20, 20);
        button->SetCenter(x, y);
        screen->addDisplayChild(button);
        screen->AddToInteractiveList(button);
        return button;
    }

    std::vector<std::string> journal;
    Counter* counter = nullptr;
    SwipeScreen* screen = nullptr;
};

// A spans x 90 to 110 and B 95 to 115, so the touch at 102 is inside both and both fire. C, around
// 300, hears the same touch but does not fire.
TEST_F(InteractiveScreenTest, OverlappingButtonsAllReactInListOrder) {
    addButton("A", 100, 100);
    addButton("B", 105, 100);
    addButton("C", 300, 100);
    screen->HandleTouchAtX(102, 100);
    screen->HandleTouchEndAtX(102, 100);
    EXPECT_EQ(counter->fired, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"A down 102,100", "B down 102,100", "C down 102,100",
                                                 "A up 102,100", "B up 102,100", "C up 102,100"}));
}

TEST_F(InteractiveScreenTest, FirstLayerButtonsGetWorldPoints) {
    // The camera's x is added to the point for first-layer buttons: screen x 100 becomes world x
    // 400, and 101 becomes 401. The y stays as it is.
    lumora::EngineUtils::GetInstance()->setCameraX(300.0f);
    JournalButton* world = addButton("W", 400, 100);
    world->setInFirstLayer(true);
    addButton("F", 100, 100);
    JournalButton* worldAtScreenPoint = addButton("X", 100, 100);
    worldAtScreenPoint->setInFirstLayer(true);
    screen->HandleTouchAtX(100, 100);
    screen->HandleTouchMoveAtX(101, 100);
    screen->HandleTouchEndAtX(101, 100);
    EXPECT_EQ(journal, (std::vector<std::string>{"W down 400,100", "F down 100,100", "X down 400,100",
                                                 "W move 401,100", "F move 101,100", "X move 401,100",
                                                 "W up 401,100", "F up 101,100", "X up 401,100"}));
    EXPECT_EQ(counter->fired, 2);  // W in the world, F on the screen; X is far off in the world
}

TEST_F(InteractiveScreenTest, ATouchRectButtonRefusedAtTheDownStillHearsMoveAndUp) {
    // The buttons stand at x 100, so this refuses the touch for the one with the touch rectangle
    // enabled.
    screen->canEnableTouch = [](int x, int) { return x < 50; };
    JournalButton* gated = addButton("G", 100, 100);
    gated->setEnableTouchRect(true);
    JournalButton* free = addButton("F", 100, 100);
    screen->HandleTouchAtX(100, 100);
    EXPECT_EQ(screen->touchRectQuestions, 1);  // asked once for all buttons
    EXPECT_FALSE(gated->IsHeld());
    EXPECT_TRUE(free->IsHeld());
    screen->HandleTouchMoveAtX(100, 101);
    // G hears this up without having been held, so only F adds to the counter.
    screen->HandleTouchEndAtX(100, 101);
    EXPECT_EQ(journal, (std::vector<std::string>{"F down 100,100", "G move 100,101", "F move 100,101",
                                                 "G up 100,101", "F up 100,101"}));
    EXPECT_EQ(counter->fired, 1);
}

// A swipe is measured from the last recorded move, not from the finger-down. In "one move only
// records the point" the up at (15, 2) after the move to (10, 0) gives "5,2"; measured from the
// down it would be "15,2".
TEST_F(InteractiveScreenTest, SwipeTable) {
    struct Step {
        char kind;  // 'd', 'm', 'u'
        int x, y;
    };
    struct Case {
        const char* name;
        bool enabled;
        std::vector<Step> steps;
        std::function<bool(int, int)> canSwipe;
        std::vector<std::string> speeds;
        std::vector<std::string> ends;
    };
    // Both ends are blocked too: 20 and 30 are refused, 19 and 31 allowed. In the row that keeps
    // the point, the move to 25 is dropped, so the move to (40, 3) is measured from (10, 0) and
    // gives "30,3".
    const auto blockedBetween20And30 = [](int x, int) { return x < 20 || x > 30; };
    const std::vector<Case> cases = {
        {"no move", true, {{'d', 0, 0}, {'u', 9, 9}}, nullptr, {}, {}},
        {"one move only records the point",
         true,
         {{'d', 0, 0}, {'m', 10, 0}, {'u', 15, 2}},
         nullptr,
         {},
         {"5,2"}},
        {"two moves",
         true,
         {{'d', 0, 0}, {'m', 10, 0}, {'m', 25, -5}, {'u', 31, -5}},
         nullptr,
         {"15,-5"},
         {"6,0"}},
        {"a blocked move keeps the point",
         true,
         {{'d', 0, 0}, {'m', 10, 0}, {'m', 25, 0}, {'m', 40, 3}, {'u', 45, 3}},
         blockedBetween20And30,
         {"30,3"},
         {"5,0"}},
        {"the end at a blocked point reports nothing",
         true,
         {{'d', 0, 0}, {'m', 10, 0}, {'m', 15, 0}, {'u', 25, 0}},
         blockedBetween20And30,
         {"5,0"},
         {}},
        {"swipes off", false, {{'d', 0, 0}, {'m', 10, 0}, {'m', 20, 0}, {'u', 30, 0}}, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* swipes = new SwipeScreen();
        if (c.enabled) {
            // Swipe reporting has to be switched on; the last row leaves it off and expects
            // neither list to fill.
            swipes->EnableSwipeUpdate();
        }
        swipes->canSwipe = c.canSwipe;
        for (const Step& step : c.steps) {
            if (step.kind == 'd') {
                swipes->HandleTouchAtX(step.x, step.y);
            } else if (step.kind == 'm') {
                swipes->HandleTouchMoveAtX(step.x, step.y);
            } else {
                swipes->HandleTouchEndAtX(step.x, step.y);
            }
        }
        EXPECT_EQ(swipes->speeds, c.speeds);
        EXPECT_EQ(swipes->ends, c.ends);
        // The up ends the swipe in every row, also where its point was blocked and nothing was
        // reported.
        EXPECT_FALSE(swipes->IsSwipeStarted());
        swipes->release();
    }
}

TEST_F(InteractiveScreenTest, ANewTouchStartsTheSwipeAfresh) {
    screen->EnableSwipeUpdate();
    screen->HandleTouchAtX(0, 0);
    screen->HandleTouchMoveAtX(10, 0);
    // A second finger-down (or a touch whose up never came) restarts: the next move only records.
    screen->HandleTouchAtX(100, 0);
    screen->HandleTouchMoveAtX(110, 0);
    screen->HandleTouchMoveAtX(112, 0);
    // 112 - 110 gives 2. Had the first touch's point survived, the move to 110 would have reported
    // "100,0" before it.
    EXPECT_EQ(screen->speeds, std::vector<std::string>{"2,0"});
}

// The look-up walks the list in order and takes the first layout name that contains the text.
// "Sound" therefore finds "SoundButton" although a later button's name ends in exactly that word.
TEST_F(InteractiveScreenTest, ButtonsByLayoutName) {
    testing_support::LogCapture log;
    addButton("unnamed", 10, 10);  // its frame alone, never named
    JournalButton* sound = addButton("sound", 20, 20);
    sound->SetName("SettingsScreen_00/SoundButton");
    JournalButton* laterSound = addButton("later", 30, 30);
    laterSound->SetName("OtherScreen_00/Sound");
    JournalButton* secondSheet = addButton("second", 40, 40);
    secondSheet->SetName("SettingsScreen_01/MusicButton");
    EXPECT_EQ(screen->GetGHButtonByName("Sound"), sound);  // containment; the first match wins
    EXPECT_EQ(screen->GetGHButtonByName("SoundButton"), sound);
    // Checked before the failing look-ups, since each of those logs this very text.
    EXPECT_FALSE(log.contains("Could not find GHButton"));
    EXPECT_EQ(screen->GetGHButtonByName("MusicButton"), nullptr);  // a name of sheet 1
    EXPECT_EQ(screen->GetGHButtonByName(""), sound);
    EXPECT_EQ(screen->GetGHButtonByName("unnamed"), nullptr);
    EXPECT_TRUE(log.contains("ERROR: Could not find GHButton Object by name MusicButton"));
    EXPECT_TRUE(log.contains("ERROR: Could not find GHButton Object by name unnamed"));
}

}  // namespace
