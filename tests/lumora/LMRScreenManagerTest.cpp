/*
 * Drives the screen stack with screens that write a line into a shared journal from their hooks,
 * then compares the lines after each step. A test pushes screens, calls take() to discard the
 * loading lines, runs screenFrame() or sends input, and reads the journal again. The stack and its
 * settings hang off a shared EngineUtils instance, so the fixture's scope objects surround each
 * test. Later tests use LeavingScreen, which makes a screen leave from inside one of its own hooks
 * to check that it survives until that hook returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/ScreenTestSupport.h"

using lumora::EngineUtils;
using lumora::LMRScreenManager;
using testing_support::RecordingScreen;
using testing_support::screenFrame;

namespace {

class LMRScreenManagerTest : public testing::Test {
protected:
    // The stack takes over the screen once it is pushed and destroys it on removal, so tests do
    // not delete it and must not use the pointer after its "destroyed" line.
    RecordingScreen* make(const std::string& name) { return new RecordingScreen(name, journal); }
    LMRScreenManager* stack() { return EngineUtils::GetInstance()->screenManager; }
    // Hands over the lines since the last call, without those from drawing. Tests that care about
    // drawing read the journal directly.
    std::vector<std::string> take() { return testing_support::takeWithoutDrawing(journal); }
    using Lines = std::vector<std::string>;

    std::vector<std::string> journal;  // outlives the screens the scope drops
    testing_support::DisplayScope display;
    testing_support::ScreenStackScope scope;
};

TEST_F(LMRScreenManagerTest, PushLoadsBeforeCountingAndActivatesOnlyTheTop) {
    RecordingScreen* a = make("A");
    RecordingScreen* b = make("B");
    stack()->AddScreen(a);
    stack()->AddScreen(b);
    // The number in a load line equals the count of screens below the one being loaded: 0 for A
    // and 1 for B.
    EXPECT_EQ(take(), (Lines{"A load 0", "B load 1"}));
    EXPECT_EQ(stack()->GetScreenCount(), 2u);
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    screenFrame(1234);
    // Updates run from bottom to top and include A, although B alone is active.
    EXPECT_EQ(take(), (Lines{"A update", "B update"}));
    EXPECT_EQ(a->lastMilliseconds, 1234);
}

TEST_F(LMRScreenManagerTest, PushFromLoadContentLandsAboveTheScreenBeingLoaded) {
    RecordingScreen* a = make("A");
    RecordingScreen* popup = make("P");
    // The popup is pushed while AddScreen(a) is still running. A must nevertheless end up at index
    // 0, otherwise the popup would lie beneath the screen that opened it.
    a->onLoad = [&] { stack()->AddScreen(popup); };
    stack()->AddScreen(a);
    EXPECT_EQ(take(), (Lines{"A load 0", "P load 1"}));
    ASSERT_EQ(stack()->GetScreenCount(), 2u);
    EXPECT_EQ(stack()->GetScreenAt(0), a);
    EXPECT_EQ(stack()->GetTopScreen(), popup);
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(popup->IsActive());
}

TEST_F(LMRScreenManagerTest, OneExitPerFrameAndNoUpdateInThatFrame) {
    RecordingScreen* a = make("A");
    RecordingScreen* b = make("B");
    RecordingScreen* c = make("C");
    RecordingScreen* d = make("D");
    for (RecordingScreen* screen : {a, b, c, d}) {
        stack()->AddScreen(screen);
    }
    take();
    // Two screens ask to leave, but a frame removes just the lowest of them and skips all updates.
    // A goes in the first frame, C in the second, and the third updates B and D again.
    a->ExitScreen();
    c->ExitScreen();
    screenFrame();
    EXPECT_EQ(take(), (Lines{"A unload", "A destroyed"}));
    ASSERT_EQ(stack()->GetScreenCount(), 3u);
    // Removing A moves the others down by one; C still waits at index 1.
    EXPECT_EQ(stack()->GetScreenAt(0), b);
    EXPECT_EQ(stack()->GetScreenAt(1), c);
    screenFrame();
    EXPECT_EQ(take(), (Lines{"C unload", "C destroyed"}));
    EXPECT_TRUE(d->IsActive());
    screenFrame();
    EXPECT_EQ(take(), (Lines{"B update", "D update"}));

    // The top leaving during its update: the screen below is active again and updated a frame later.
    d->onUpdate = [&] { d->ExitScreen(); };
    screenFrame();
    EXPECT_EQ(take(), (Lines{"B update", "D update"}));
    screenFrame();
    EXPECT_EQ(take(), (Lines{"D unload", "D destroyed"}));
    EXPECT_TRUE(b->IsActive());
    screenFrame();
    EXPECT_EQ(take(), (Lines{"B update"}));
}

TEST_F(LMRScreenManagerTest, ScreenPushedDuringAnUpdateIsUpdatedThatFrame) {
    RecordingScreen* a = make("A");
    RecordingScreen* b = make("B");
    stack()->AddScreen(a);
    // The hook runs at each update, so without this flag the same screen would be pushed again in
    // the next frame.
    bool pushed = false;
    a->onUpdate = [&] {
        if (!pushed) {
            pushed = true;
            stack()->AddScreen(b);
        }
    };
    take();
    screenFrame();
    // B arrives at index 1 while the loop is at index 0, so the update loop has to notice that the
    // stack has grown.
    EXPECT_EQ(take(), (Lines{"A update", "B load 1", "B update"}));
}

TEST_F(LMRScreenManagerTest, ScreenThatEmptiesTheStackInItsUpdateOutlivesTheCall) {
    RecordingScreen* a = make("A");
    RecordingScreen* b = make("B");
    stack()->AddScreen(a);
    stack()->AddScreen(b);
    // The running lambda is itself a member of A. Destroying A inside RemoveAllScreens would
    // destroy the function being executed, so A is unloaded there and its destruction waits.
    a->onUpdate = [&] { stack()->RemoveAllScreens(); };
    take();
    screenFrame();
    // A goes only once its Update has returned; B, gone meanwhile, is not updated.
    EXPECT_EQ(take(), (Lines{"A update", "A unload", "B unload", "B destroyed", "A destroyed"}));
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
}

TEST_F(LMRScreenManagerTest, PendingScreenReplacesAllOnceTheTopExits) {
    RecordingScreen* a = make("A");
    RecordingScreen* b = make("B");
    stack()->AddScreen(a);
    stack()->AddScreen(b);
    // Setting the flag and the pending screen changes nothing yet; the swap waits for the top
    // screen to ask to leave.
    EngineUtils::GetInstance()->replaceAllScreens = true;
    EngineUtils::GetInstance()->pendingScreen = make("N");
    take();
    screenFrame();
    EXPECT_EQ(take(), (Lines{"A update", "B update"}));  // the top has not asked to leave
    b->ExitScreen();
    screenFrame();
    // The old stack goes from the bottom up, then N loads with nothing below it. Unlike after a
    // plain exit, the new screen is updated in the same frame.
    EXPECT_EQ(take(), (Lines{"A unload", "A destroyed", "B unload", "B destroyed", "N load 0", "N update"}));
    // Both settings are cleared by the swap, so a later exit removes a single screen again.
    EXPECT_FALSE(EngineUtils::GetInstance()->replaceAllScreens);
    EXPECT_EQ(EngineUtils::GetInstance()->pendingScreen, nullptr);
}

TEST_F(LMRScreenManagerTest, StackGrowsPastTenWithAWarning) {
    testing_support::LogCapture log;
    std::vector<RecordingScreen*> screens;
    for (int i = 0; i < 12; ++i) {
        screens.push_back(make("S" + std::to_string(i)));
        stack()->AddScreen(screens.back());
    }
    EXPECT_EQ(stack()->GetScreenCount(), 12u);
    // Ten pushes pass quietly; the eleventh and the twelfth each warn, which makes two.
    EXPECT_EQ(log.count("screen stack grows"), 2u);
    EXPECT_EQ(stack()->GetTopScreen(), screens.back());
    EXPECT_EQ(std::count_if(screens.begin(), screens.end(), [](RecordingScreen* s) { return s->IsActive(); }),
              1);
}

TEST_F(LMRScreenManagerTest, TouchesReachTheTopScreenInDesignPoints) {
    struct Case {
        float factor;
        int widthOffset;
        int heightOffset;
        bool hd;
        int x, y;
        const char* expected;
    };
    // A touch loses the offset, is divided by the factor and, on an HD display, halved, then cut
    // to an integer. In the first row x is (640 - 100) / 1.125 / 2 = 240 and y is 360 / 1.125 / 2
    // = 160. The third row gives 319.69 for y, which becomes 319.
    const Case cases[] = {
        {1.125f, 100, 0, true, 640, 360, "B down 240,160"},
        {1.125f, 100, 0, true, 100, 0, "B down 0,0"},
        {1024.0f / 960.0f, 0, 42, true, 1023, 724, "B down 479,319"},
        {1.0f, 0, 0, false, 300, 200, "B down 300,200"},
        {0.75f, 40, 0, true, 39, 10, "B down 0,6"},  // -1 / 0.75 / 2 truncates toward zero
    };
    RecordingScreen* a = make("A");
    RecordingScreen* b = make("B");
    stack()->AddScreen(a);
    stack()->AddScreen(b);
    take();
    for (const Case& c : cases) {
        EngineUtils* settings = EngineUtils::GetInstance();
        settings->setResolutionHandler(c.factor);
        settings->setscreenWidthOffset(c.widthOffset);
        settings->setscreenHeightOffset(c.heightOffset);
        settings->setIsHDDisplay(c.hd);
        stack()->HandleTouchAtX(c.x, c.y);
        EXPECT_EQ(take(), (Lines{c.expected}));
    }
    // The last row's settings still apply: (300 - 40) / 0.75 / 2 = 173.3 gives 173, and 200 / 0.75
    // / 2 = 133.3 gives 133. Move and end thus use the same conversion as the first touch.
    stack()->HandleTouchMoveAtX(300, 200);
    stack()->HandleTouchEndAtX(301, 200);
    EXPECT_EQ(take(), (Lines{"B move 173,133", "B up 174,133"}));
}

TEST_F(LMRScreenManagerTest, BackKeyTwiceReachesTheTopTwiceAtTheNextFrame) {
    stack()->AddScreen(make("A"));
    stack()->AddScreen(make("B"));
    take();
    stack()->HandleBackButton();
    stack()->HandleBackButton();
    // A key press is queued in the notification centre, so no hook has run yet. Both presses
    // survive until the frame, which a unique post would not allow, and arrive before the updates.
    EXPECT_EQ(take(), Lines{});
    screenFrame();
    EXPECT_EQ(take(), (Lines{"B back", "B back", "A update", "B update"}));
}

TEST_F(LMRScreenManagerTest, HomeKeyFromAnotherThreadPausesSoundAtOnceAndTheHookRunsNextFrame) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setBackend(nullptr);
    // Without a backend the engine still keeps track of whether music is playing, which is what
    // this test reads.
    audio.playBackgroundMusic("theme.ogg", true);
    ASSERT_TRUE(audio.isBackgroundMusicPlaying());
    stack()->AddScreen(make("A"));
    take();
    std::thread javaPart([this] { stack()->HandleHomeButton(); });
    javaPart.join();
    // The pause takes effect in the calling thread without waiting for a frame, while the screen's
    // hook waits for the frame.
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(take(), Lines{});
    screenFrame();
    EXPECT_EQ(take(), (Lines{"A home", "A update"}));
    // The audio engine is shared between tests, so the music must not stay started.
    audio.stopBackgroundMusic();
}

// A recording screen that runs an action inside one chosen hook and notes, from its own members,
// that the hook went on after the action.
class LeavingScreen : public RecordingScreen {
public:
    // Each value stands for one override below and needs its own branch in sendThrough.
    enum class Hook { Draw, TouchBegan, TouchMoved, TouchEnded, Back, Home };

    // The base is constructed before the members, so it receives the name before the name is moved
    // away.
    LeavingScreen(std::string name, std::vector<std::string>& journal, Hook hook,
                  std::function<void()> action)
        : RecordingScreen(name, journal),
          name_(std::move(name)),
          journal_(journal),
          hook_(hook),
          action_(std::move(action)) {}

    // Like the other overrides, passes its hook and a call of the base version to run(), so the
    // usual journal line is written whether or not the action follows.
    void Draw() override {
        run(Hook::Draw, [this] { RecordingScreen::Draw(); });
    }
    void HandleTouchAtX(int x, int y) override {
        run(Hook::TouchBegan, [&] { RecordingScreen::HandleTouchAtX(x, y); });
    }
    void HandleTouchMoveAtX(int x, int y) override {
        run(Hook::TouchMoved, [&] { RecordingScreen::HandleTouchMoveAtX(x, y); });
    }
    void HandleTouchEndAtX(int x, int y) override {
        run(Hook::TouchEnded, [&] { RecordingScreen::HandleTouchEndAtX(x, y); });
    }
    void HandleBackButton() override {
        run(Hook::Back, [this] { RecordingScreen::HandleBackButton(); });
    }
    void HandleHomeButton() override {
        run(Hook::Home, [this] { RecordingScreen::HandleHomeButton(); });
    }

private:
    template <typename Record>
    void run(Hook hook, Record record) {
        record();
        if (hook == hook_ && action_) {
            // The callable is moved to a local so that it does not depend on the screen's member
            // while it runs.
            std::function<void()> action = std::move(action_);
            action();
            // Reads the screen's own members after the action. If the action had destroyed the
            // screen, this would touch freed memory, so the line stands for a screen that is still
            // alive.
            journal_.push_back(name_ + " returns");
        }
    }

    std::string name_;
    std::vector<std::string>& journal_;
    Hook hook_;
    std::function<void()> action_;
};

void sendThrough(LMRScreenManager* stack, LeavingScreen::Hook hook) {
    switch (hook) {
        case LeavingScreen::Hook::Draw:
            stack->Draw();
            break;
        case LeavingScreen::Hook::TouchBegan:
            stack->HandleTouchAtX(10, 10);
            break;
        case LeavingScreen::Hook::TouchMoved:
            stack->HandleTouchMoveAtX(10, 10);
            break;
        case LeavingScreen::Hook::TouchEnded:
            stack->HandleTouchEndAtX(10, 10);
            break;
        case LeavingScreen::Hook::Back:
            stack->HandleBackButton();
            // Key presses are just queued, so the centre is processed directly. A whole frame
            // would also remove the leaving screen and draw, which the caller checks separately.
            lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
            break;
        case LeavingScreen::Hook::Home:
            stack->HandleHomeButton();
            lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
            break;
    }
}

TEST_F(LMRScreenManagerTest, ScreenLeavingFromItsOwnHookLivesUntilTheHookReturns) {
    using Hook = LeavingScreen::Hook;
    const Hook hooks[] = {Hook::Draw,       Hook::TouchBegan, Hook::TouchMoved,
                          Hook::TouchEnded, Hook::Back,       Hook::Home};
    engine::AudioEngine::instance().setBackend(nullptr);
    for (const Hook hook : hooks) {
        for (const bool empties : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "hook " << static_cast<int>(hook) << (empties ? " empties" : " pops"));
            journal.clear();
            stack()->AddScreen(make("A"));
            // Declared before the screen is created because the action captures the variable by
            // reference and reads it later, once it holds the pointer.
            LeavingScreen* top = nullptr;
            top = new LeavingScreen("B", journal, hook, [&] {
                if (empties) {
                    stack()->RemoveAllScreens();
                } else {
                    top->ExitScreen();
                }
            });
            stack()->AddScreen(top);
            // Drops the loading lines, so what follows comes from the hook alone.
            journal.clear();
            sendThrough(stack(), hook);
            // A copy, because the journal is cleared below while an iterator into these lines is
            // in use.
            const std::vector<std::string> during = journal;
            ASSERT_FALSE(during.empty());
            const auto returns = std::find(during.begin(), during.end(), "B returns");
            // Guards the step past this position below, which would be invalid at the end of the
            // list.
            ASSERT_NE(returns, during.end());
            if (empties) {
                // Both screens went, B only after its hook had returned.
                EXPECT_EQ(stack()->GetScreenCount(), 0u);
                // Nothing but B's destruction may come after the hook's return; A's lines and B's
                // unload were written during the action.
                EXPECT_EQ(std::vector<std::string>(returns + 1, during.end()), (Lines{"B destroyed"}));
                journal.clear();
                screenFrame();
                EXPECT_TRUE(journal.empty());
            } else {
                // B leaves at the next frame, which draws A alone.
                journal.clear();
                screenFrame();
                // Compared directly, without take(), so that the draw line is included. There is
                // no "A update", since a frame that removes a screen skips updates.
                EXPECT_EQ(journal, (Lines{"B unload", "B destroyed", "A draw"}));
                EXPECT_EQ(stack()->GetTopScreen(), stack()->GetScreenAt(0));
                // A is still on the stack in this branch and would otherwise lie beneath the
                // screens of the next round.
                testing_support::ScreenStackScope::reset();
            }
        }
    }
}

TEST_F(LMRScreenManagerTest, AccelerometerReachesTheTopScreenOnly) {
    struct TiltScreen : RecordingScreen {
        using RecordingScreen::RecordingScreen;
        void HandleAcceleroMeter(engine::Object* sender, const engine::Acceleration& acceleration) override {
            (void)sender;
            // Keeps the reading in the screen itself and not in the journal; 0.25 is exact in
            // binary, so the comparison below needs no tolerance.
            readings.push_back(acceleration.x);
        }
        std::vector<double> readings;
    };
    engine::Acceleration tilt;
    tilt.x = 0.25;
    tilt.z = -1.0;
    stack()->HandleAcceleroMeter(nullptr, tilt);  // an empty stack: nothing to reach
    auto* below = new TiltScreen("A", journal);
    auto* top = new TiltScreen("B", journal);
    stack()->AddScreen(below);
    stack()->AddScreen(top);
    stack()->HandleAcceleroMeter(nullptr, tilt);
    EXPECT_TRUE(below->readings.empty());
    EXPECT_EQ(top->readings, std::vector<double>{0.25});
}

TEST_F(LMRScreenManagerTest, EmptyStackIgnoresInput) {
    stack()->HandleTouchAtX(1, 1);
    stack()->HandlePinchZoom(1.5f, {1, 1}, 1);
    stack()->HandleBackButton();
    stack()->HandleHomeButton();
    // The two key presses were queued even without a screen; this frame delivers them and must
    // cope with finding no top screen.
    screenFrame();
    EXPECT_TRUE(journal.empty());
}

}  // namespace
