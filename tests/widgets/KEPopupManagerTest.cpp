// Popups on the real screen stack, frame by frame, drawn into a headless surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/MatrixStack.h"
#include "studio/widgets/buttons/KEButton.h"
#include "studio/widgets/popups/KEPopupManager.h"
#include "studio/widgets/popups/KEPopupScreen.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/ScreenTestSupport.h"

using kestrane::KEButton;
using kestrane::KEPopupManager;
using kestrane::KEPopupScreen;
using testing_support::describe;
using testing_support::rgbNear;

namespace {

// Writes its hooks into a journal; taps on (0..100, 0..100) are counted through a listed button.
class TestPopup : public KEPopupScreen {
public:
    // The button covers the point that tap() presses. The list keeps its own reference, so the
    // constructor gives up the one from new and the raw pointer stays usable as long as the list
    // holds the button.
    TestPopup(std::string name, std::vector<std::string>& journal, bool tweens)
        : KEPopupScreen(tweens), name_(std::move(name)), journal_(journal) {
        button = new KEButton(this, &TestPopup::tapped, nullptr);
        button->Initialize(100, 100, false, 0, 1, 0, 1);
        AddToInteractiveList(button);
        button->release();
    }
    // Writes to the journal as well, so the vector has to outlive every popup that refers to it.
    ~TestPopup() override { journal_.push_back(name_ + " destroyed"); }

    void LoadContent() override {
        KEPopupScreen::LoadContent();
        journal_.push_back(name_ + " load");
    }
    void UnloadContent() override {
        journal_.push_back(name_ + " unload");
        KEPopupScreen::UnloadContent();
    }
    // Keeps the matrix in force while the content is drawn: m[0] is the horizontal scale, m[12]
    // and m[13] the translation of a column-major matrix.
    void DrawPopUp() override {
        const engine::Matrix4& matrix = engine::MatrixStack::instance().modelView();
        scale = matrix.m[0];
        translation = {matrix.m[12], matrix.m[13]};
    }
    void tapped(engine::Object*) { ++taps; }
    void setCloseButton(KEButton* close) { SetCloseButton(close); }
    // A full press and lift at one point inside the button; taps goes up only if the popup passes
    // touches on.
    void tap() {
        HandleTouchAtX(50, 50);
        HandleTouchEndAtX(50, 50);
    }

    KEButton* button;
    int taps = 0;
    float scale = 0;
    engine::Point translation;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

class KEPopupManagerTest : public testing::Test {
protected:
    // The window is as small as the surface, while positions are in the 480 x 320 design area,
    // whose centre is (240, 160). Tweens live in a static list, so leftovers of an earlier test
    // are dropped first.
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        settings->windowWidth = 32;
        settings->windowHeight = 32;
        settings->designWidth = 480;
        settings->designHeight = 320;
        lumora::Tweener::RemoveAllTweens();
    }
    // Empties the queue and the stack while the fixture's members still exist. The journal is
    // declared last and so destroyed first; a popup that lived longer would write into a dead
    // vector.
    void TearDown() override {
        manager()->RemoveAllPopupsFromQueue();
        lumora::Tweener::RemoveAllTweens();
        testing_support::ScreenStackScope::reset();
    }

    static KEPopupManager* manager() { return KEPopupManager::GetInstance(); }
    static lumora::LMRScreenManager* stack() { return lumora::EngineUtils::GetInstance()->screenManager; }
    // The tests never release what this returns: the reference goes along with AddPopup, and the
    // popup's "destroyed" line shows that it was let go.
    TestPopup* make(const std::string& name, bool tweens = false) {
        return new TestPopup(name, journal, tweens);
    }

    // The frame's sequence: notifications, tweens, the stack's step, then drawing over white.
    void frame() {
        // Notifications come first, so one posted during this frame's update or drawing is
        // delivered in the next frame. That is the one-frame gap between one popup leaving and the
        // next one loading.
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        lumora::Tweener::UpdateTweens();
        stack()->Update(0);
        gl.beginDirectDrawing(1, 1, 1, 1);
        stack()->Draw();
        gl.readBack();
        // Objects autoreleased before or during the frame lose their pool reference here.
        engine::AutoreleasePool::instance().drain();
    }
    // Swapping leaves the journal empty, so each expectation covers only what happened since the
    // last call.
    std::vector<std::string> take() {
        std::vector<std::string> lines;
        lines.swap(journal);
        return lines;
    }
    lumora::LMRGameScreen* top() const { return stack()->GetTopScreen(); }
    using Lines = std::vector<std::string>;

    testing_support::HeadlessGL gl{32, 32};
    testing_support::DisplayScope display{false};
    testing_support::ScreenStackScope scope;
    std::vector<std::string> journal;
};

}  // namespace

// The first popup loads inside AddPopup, the others wait. The queue size counts the shown one too:
// 3 with A on screen, 2 once B has taken its place.
TEST_F(KEPopupManagerTest, OrdinaryPopupsShowOneAtATimeAFrameApart) {
    TestPopup* a = make("A");
    TestPopup* b = make("B");
    TestPopup* c = make("C");
    manager()->AddPopup(a, false);
    manager()->AddPopup(b, false);
    manager()->AddPopup(c, false);
    EXPECT_EQ(take(), (Lines{"A load"}));
    EXPECT_EQ(manager()->GetPopupQueueSize(), 3);
    EXPECT_EQ(top(), a);

    a->ClosePopUp();
    frame();  // A leaves
    EXPECT_EQ(take(), (Lines{"A unload", "A destroyed"}));
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
    frame();  // the show-next notification arrives
    EXPECT_EQ(take(), (Lines{"B load"}));
    EXPECT_EQ(top(), b);
    EXPECT_EQ(manager()->GetPopupQueueSize(), 2);

    b->ClosePopUp();
    frame();
    frame();
    EXPECT_EQ(take(), (Lines{"B unload", "B destroyed", "C load"}));
    c->ClosePopUp();
    frame();
    frame();
    EXPECT_EQ(take(), (Lines{"C unload", "C destroyed"}));
    EXPECT_EQ(manager()->GetPopupQueueSize(), 0);
    EXPECT_EQ(manager()->GetShownCount(), 0);
}

// The overlay loads at once although W has been waiting longer, and both screens count as shown. W
// comes up only after A, the ordinary popup, has closed.
TEST_F(KEPopupManagerTest, AnOverlayGoesOnTopAtOnceAndBringsNothingUpWhenItCloses) {
    TestPopup* a = make("A");
    TestPopup* waiting = make("W");
    TestPopup* overlay = make("O");
    manager()->AddPopup(a, false);
    manager()->AddPopup(waiting, false);
    manager()->AddPopup(overlay, true);
    EXPECT_EQ(take(), (Lines{"A load", "O load"}));
    EXPECT_EQ(stack()->GetScreenCount(), 2u);
    EXPECT_EQ(manager()->GetShownCount(), 2);

    overlay->ClosePopUp();
    // One frame removes the overlay and the next would deliver a show-next notification; W must
    // still be missing after a third.
    frame();
    frame();
    frame();
    EXPECT_EQ(take(), (Lines{"O unload", "O destroyed"}));
    EXPECT_EQ(top(), a);

    a->ClosePopUp();
    frame();
    frame();
    EXPECT_EQ(take(), (Lines{"A unload", "A destroyed", "W load"}));
}

TEST_F(KEPopupManagerTest, AnOverlayStaysOneAndAnOverlayIntoAnEmptyQueueIsPushedOnce) {
    TestPopup* a = make("A");
    // The flag set on the popup itself survives being added with false.
    a->setOverlayPopUp(true);
    manager()->AddPopup(a, false);
    EXPECT_TRUE(a->getOverlayPopUp());

    // A leaves, and before the show-next notification arrives an overlay fills the empty queue.
    a->ClosePopUp();
    frame();
    TestPopup* overlay = make("O");
    manager()->AddPopup(overlay, true);
    // Delivers whatever notification is still pending. A single "O load" and a stack of one show
    // that the overlay was not pushed a second time.
    frame();
    EXPECT_EQ(take(), (Lines{"A load", "A unload", "A destroyed", "O load"}));
    EXPECT_EQ(stack()->GetScreenCount(), 1u);
}

// B and C were never pushed, so they are destroyed at once with no load or unload line. A is on
// the stack and is only asked to exit; it unloads in a following frame.
TEST_F(KEPopupManagerTest, RemovingAllExitsTheShownOneAndDropsTheWaitingOnes) {
    TestPopup* a = make("A");
    manager()->AddPopup(a, false);
    manager()->AddPopup(make("B"), false);
    manager()->AddPopup(make("C"), false);
    take();
    manager()->RemoveAllPopupsFromQueue();
    EXPECT_EQ(take(), (Lines{"B destroyed", "C destroyed"}));
    EXPECT_EQ(manager()->GetPopupQueueSize(), 0);
    EXPECT_TRUE(a->IsExiting());
    frame();
    frame();
    EXPECT_EQ(take(), (Lines{"A unload", "A destroyed"}));
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
}

TEST_F(KEPopupManagerTest, ATweeningPopupGrowsInTakesTouchesAtFullSizeAndShrinksAway) {
    TestPopup* a = make("A", true);
    TestPopup* next = make("N");
    manager()->AddPopup(a, false);
    manager()->AddPopup(next, false);
    EXPECT_FLOAT_EQ(a->GetTweenCounter(), 0);
    EXPECT_TRUE(a->IsPopUpTweening());

    std::vector<float> counters;
    int firstTouchFrame = 0;
    // Taps once per frame and notes the first frame in which a tap is counted. Frames run from 1,
    // so frame i has its counter at index i - 1.
    for (int i = 1; i <= 30; ++i) {
        frame();
        counters.push_back(a->GetTweenCounter());
        a->tap();
        if (a->taps > 0 && firstTouchFrame == 0) {
            firstTouchFrame = i;
        }
    }
    EXPECT_FLOAT_EQ(counters.back(), 1);
    EXPECT_GT(*std::max_element(counters.begin(), counters.end()), 1.0f);  // the overshoot
    // Guards the index firstTouchFrame - 2 below, and also fails if no tap was ever counted, which
    // leaves 0.
    ASSERT_GT(firstTouchFrame, 1);
    EXPECT_GE(counters[firstTouchFrame - 1], 1.0f);
    EXPECT_LT(counters[firstTouchFrame - 2], 1.0f);
    // Touches begin when the counter first reaches 1, not when the thirty frames are over.
    EXPECT_LT(firstTouchFrame, 30);

    a->ClosePopUp();
    // The counter is still 1 here, so the tap is refused because of the closing and not because of
    // the size.
    const int taps = a->taps;
    a->tap();
    EXPECT_EQ(a->taps, taps);  // closing ignores touches
    a->HandleBackButton();     // and the back key
    // Closing shrinks evenly over six frames: 5/6 after the first, 0.5 after the third, 0 after
    // the sixth.
    for (int i = 1; i <= 6; ++i) {
        frame();
        EXPECT_FLOAT_EQ(a->GetTweenCounter(), 1.0f - static_cast<float>(i) / 6.0f) << "frame " << i;
    }
    EXPECT_EQ(a->GetTweenCounter(), 0.0f);
    EXPECT_TRUE(a->IsExiting());  // its drawing at 0 asked to leave
    take();
    // The sixth frame had already done its update when the drawing asked to leave, so the stack
    // drops A in this one. The notification that brings up N arrives one frame later still.
    frame();
    EXPECT_EQ(take(), (Lines{"A unload", "A destroyed"}));
    frame();
    EXPECT_EQ(take(), (Lines{"N load"}));
}

// The grey levels are what the black backdrop leaves of the white: 255 x 0.2 = 51 at full size and
// 255 x 0.6 = 153 at half.
TEST_F(KEPopupManagerTest, TheBackdropFollowsTheCounterAndTheContentScalesAboutTheCentre) {
    TestPopup* plain = make("P");
    manager()->AddPopup(plain, false);
    frame();
    // Black at 0.8 over white.
    EXPECT_TRUE(rgbNear(gl.pixel(16, 16), 51, 51, 51, 3)) << describe(gl.pixel(16, 16));
    EXPECT_TRUE(rgbNear(gl.pixel(0, 31), 51, 51, 51, 3)) << describe(gl.pixel(0, 31));
    EXPECT_FALSE(plain->IsPopUpTweening());
    plain->setShowBlackBG(false);
    frame();
    EXPECT_TRUE(rgbNear(gl.pixel(16, 16), 255, 255, 255)) << describe(gl.pixel(16, 16));
    plain->ClosePopUp();
    EXPECT_TRUE(plain->IsExiting());
    frame();

    TestPopup* grown = make("G", true);
    // Together with the frame before it, this lets the first popup leave and its show-next
    // notification pass before the next popup is added.
    frame();
    manager()->AddPopup(grown, false);
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    grown->ClosePopUp();
    frame();
    frame();
    frame();  // counter 0.5: backdrop alpha 0.4
    ASSERT_FLOAT_EQ(grown->GetTweenCounter(), 0.5f);
    EXPECT_TRUE(rgbNear(gl.pixel(16, 16), 153, 153, 153, 3)) << describe(gl.pixel(16, 16));
    // At half size the content's origin still lands on the design centre, 480 / 2 and 320 / 2: the
    // translation is not shrunk with the scale.
    EXPECT_FLOAT_EQ(grown->scale, 0.5f);
    EXPECT_FLOAT_EQ(grown->translation.x, 240);
    EXPECT_FLOAT_EQ(grown->translation.y, 160);
}

// A hidden or a disabled close button blocks the back key; a popup without one closes on it
// directly.
TEST_F(KEPopupManagerTest, TheBackKeyRespectsTheCloseButton) {
    TestPopup* a = make("A");
    manager()->AddPopup(a, false);
    // The next frame() drains the pool and with it this reference, so the button is used only
    // before that.
    auto* close = engine::autoreleased(new KEButton(a, &TestPopup::tapped, nullptr));
    a->setCloseButton(close);

    close->SetVisible(false);
    a->HandleBackButton();
    EXPECT_FALSE(a->IsExiting());
    close->SetVisible(true);
    close->DisableButton();
    a->HandleBackButton();
    EXPECT_FALSE(a->IsExiting());
    close->EnableButton();
    a->HandleBackButton();
    EXPECT_TRUE(a->IsExiting());

    // Two frames, one on each side of B's creation, see A off the stack and its notification
    // delivered before B is added.
    frame();
    TestPopup* b = make("B");
    frame();
    manager()->AddPopup(b, false);
    b->HandleBackButton();  // no close button
    EXPECT_TRUE(b->IsExiting());
}
