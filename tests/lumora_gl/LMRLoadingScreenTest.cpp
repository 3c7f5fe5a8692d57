// The loading transition frame by frame: when the old screens go, when each texture of the new
// screen comes in, when the new screen is pushed, revealed and updated, and the cover's alpha.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "engine/base/String.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/ScreenTestSupport.h"

namespace {

using lumora::LMRLoadingScreen;
using testing_support::RecordingScreen;

// Counts how often the loading screen calls each animation hook; the wait time goes straight to
// the base class, where the loading screen finds it.
class CountingDelegate : public lumora::LMRLoadingScreenDelegate {
public:
    explicit CountingDelegate(int waitTime) : LMRLoadingScreenDelegate(waitTime) {}
    ~CountingDelegate() override = default;
    void ScreenAnimatingIn() override { ++in; }
    void ScreenAnimatingOut() override { ++out; }
    int in = 0;
    int out = 0;
};

// The frame in which each journal line first appeared, counted from the frame in which LoadScreen
// was called before the stack's step.
struct Timeline {
    // Filled with emplace, which leaves an existing key alone, so a line that recurs in later
    // frames keeps the number of its first one.
    std::map<std::string, int> firstFrame;
    std::vector<int> slotFrames;  // frame in which slot i was filled
    std::vector<float> alphaAfterDraw;
};

class LMRLoadingScreenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        lumora::EngineUtils::GetInstance()->SetWindowSize(32, 32);
        gl.beginDirectDrawing();
    }
    // Gives back the fixture's own reference to the array; a screen that was handed the names has
    // to hold its own.
    void TearDown() override { names->release(); }

    // Starts the transition and steps it the given number of frames, frame 0 being the first step
    // after LoadScreen. The screen is read after every step, so the caller must keep it alive for
    // the whole run.
    Timeline run(RecordingScreen* next, int frames) {
        Timeline timeline;
        LMRLoadingScreen* loading = LMRLoadingScreen::GetInstance();
        loading->LoadScreen(next);
        for (int frame = 0; frame < frames; ++frame) {
            // Emptied before each step, so that whatever it holds afterwards belongs to this
            // frame.
            journal.clear();
            testing_support::screenFrame();
            for (const std::string& line : journal) {
                timeline.firstFrame.emplace(line, frame);
            }
            // Starts at the number of slots already recorded, so only slots filled in this frame
            // get its number, and a frame that fills none adds nothing.
            for (std::size_t slot = timeline.slotFrames.size(); slot < next->GetTextureSlotCount(); ++slot) {
                timeline.slotFrames.push_back(frame);
            }
            timeline.alphaAfterDraw.push_back(loading->alpha());
        }
        return timeline;
    }
    int frameOf(const Timeline& timeline, const std::string& line) {
        auto found = timeline.firstFrame.find(line);
        return found == timeline.firstFrame.end() ? -1 : found->second;
    }

    // Declared before the stack scope and so destroyed after it: screens write here even while
    // they are being destroyed.
    std::vector<std::string> journal;
    testing_support::HeadlessGL gl{32, 32};
    testing_support::DisplayScope display;
    testing_support::ScreenStackScope scope;
    engine::Array* names = new engine::Array();
};

TEST_F(LMRLoadingScreenTest, TimelineOverTextureCountsAndWaitTimes) {
    struct Case {
        int textures;
        int waitTime;  // -1: no delegate
        int pushed;
    };
    // The cover takes frames 0 to 24, the old screen goes in 25, and loading starts in 26. The
    // push comes at the later of 26 + textures and waitTime - 1, since the counter is already 1 in
    // frame 0: a wait of 40 gives 39, and 27 is the longest wait that delays nothing without
    // textures.
    const Case cases[] = {
        {0, -1, 26},  // pushed in the first loading frame
        {3, -1, 29},  // 26, 27, 28 load one texture each
        {0, 40, 39},  // held until the counter reaches 40
        {3, 20, 29},  // a wait shorter than the loading delays nothing
        {0, 27, 26},
    };
    const char* textureNames[] = {"reel_01", "tiles", "broken"};  // a failing texture does not stop it
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.textures << " textures, wait " << c.waitTime);
        // The stack and the loading screen are shared by all cases, so each one starts from a
        // reset.
        testing_support::ScreenStackScope::reset();
        names->removeAllObjects();
        for (int i = 0; i < c.textures; ++i) {
            names->addObject(engine::autoreleased(new engine::String(textureNames[i])));
        }
        CountingDelegate delegate(c.waitTime < 0 ? 0 : c.waitTime);
        LMRLoadingScreen::GetInstance()->delegate = c.waitTime < 0 ? nullptr : &delegate;

        RecordingScreen* old = new RecordingScreen("A", journal);
        testing_support::RecordingScreen::stack()->AddScreen(old);
        RecordingScreen* next = new RecordingScreen("B", journal);
        next->textureNames = names;
        // Revealing from within the load makes the cover start to fade in the very frame of the
        // push, which the counts below rely on.
        next->onLoad = [next] { next->RevealScreen(); };
        // A second reference, because the checks still read the screen's slots after the run; the
        // release at the end of the case matches it.
        next->retain();
        const Timeline t = run(next, c.pushed + 30);

        EXPECT_EQ(frameOf(t, "A update"), -1);  // drawn, never updated
        EXPECT_EQ(frameOf(t, "A draw"), 0);
        EXPECT_EQ(frameOf(t, "A unload"), 25);
        EXPECT_EQ(frameOf(t, "A destroyed"), 25);
        ASSERT_EQ(t.slotFrames.size(), static_cast<std::size_t>(c.textures));
        for (int i = 0; i < c.textures; ++i) {
            EXPECT_EQ(t.slotFrames[i], 26 + i);
            EXPECT_NE(next->GetTextureAtSlot(static_cast<std::size_t>(i)), nullptr);
        }
        // Neighbouring slots must differ, which also shows that the failing name got an entry of
        // its own and not a repeat of the one before.
        for (int i = 0; i + 1 < c.textures; ++i) {
            EXPECT_NE(next->GetTextureAtSlot(i), next->GetTextureAtSlot(i + 1));
        }
        EXPECT_EQ(frameOf(t, "B load 0"), c.pushed);
        EXPECT_EQ(frameOf(t, "B draw"), c.pushed);
        EXPECT_EQ(frameOf(t, "B revealed"), c.pushed + 25);
        EXPECT_EQ(frameOf(t, "B update"), c.pushed + 26);
        EXPECT_FALSE(LMRLoadingScreen::GetInstance()->IsLoadingSomething());
        // 25 drawn frames each way.
        EXPECT_LT(t.alphaAfterDraw[23], 1.0f);
        // Index 24 is the 25th drawn frame, the first with a full cover. It stays full until the
        // push, and the same count runs the other way: for a push in 26, alpha is still above 0 in
        // 49 and gone in 50.
        EXPECT_GE(t.alphaAfterDraw[24], 1.0f);
        EXPECT_GE(t.alphaAfterDraw[c.pushed - 1], 1.0f);
        EXPECT_GT(t.alphaAfterDraw[c.pushed + 23], 0.0f);
        EXPECT_LE(t.alphaAfterDraw[c.pushed + 24], 0.0f);
        if (c.waitTime >= 0) {
            // The in hook runs once in every frame before the push, loading and waiting frames
            // included, and the out hook once in each of the 25 fading frames.
            EXPECT_EQ(delegate.in, c.pushed);
            EXPECT_EQ(delegate.out, 25);
        }
        // The delegate lives on this iteration's stack, so the shared loading screen must drop the
        // pointer before the iteration ends.
        LMRLoadingScreen::GetInstance()->delegate = nullptr;
        testing_support::ScreenStackScope::reset();
        next->release();
    }
}

TEST_F(LMRLoadingScreenTest, InputGoesToTheLoadingScreenExceptPinches) {
    RecordingScreen* old = new RecordingScreen("A", journal);
    testing_support::RecordingScreen::stack()->AddScreen(old);
    LMRLoadingScreen::GetInstance()->LoadScreen(new RecordingScreen("B", journal));
    testing_support::screenFrame();
    journal.clear();
    lumora::LMRScreenManager* stack = RecordingScreen::stack();
    stack->HandleTouchAtX(5, 5);
    stack->HandleTouchEndAtX(5, 5);
    stack->HandleBackButton();
    stack->HandlePinchZoom(1.5f, {2, 3}, 1);
    testing_support::screenFrame();
    // The whole journal is compared, so the absence of touch and back lines is checked too: only
    // the pinch got through to the old screen.
    EXPECT_EQ(journal, (std::vector<std::string>{"A pinch 1.500000 2.000000 3.000000", "A draw"}));
}

TEST_F(LMRLoadingScreenTest, SecondLoadScreenReleasesTheScreenItReplaces) {
    LMRLoadingScreen* loading = LMRLoadingScreen::GetInstance();
    RecordingScreen* first = new RecordingScreen("B", journal);
    names->addObject(engine::autoreleased(new engine::String("tiles")));
    first->textureNames = names;
    loading->LoadScreen(first);
    // Ten frames end well inside the 25 of the cover, so the first screen has not been pushed and
    // has loaded no texture yet.
    for (int i = 0; i < 10; ++i) {
        testing_support::screenFrame();
    }
    RecordingScreen* second = new RecordingScreen("C", journal);
    second->onLoad = [second] { second->RevealScreen(); };
    loading->LoadScreen(second);
    // The replaced screen is destroyed within LoadScreen itself, before another frame runs, and
    // its only journal line shows that it was never loaded or drawn.
    EXPECT_EQ(journal, std::vector<std::string>{"B destroyed"});
    for (int i = 0; i < 60; ++i) {
        testing_support::screenFrame();
    }
    EXPECT_EQ(second->GetTextureSlotCount(), 0u);  // the first screen's names went with it
    EXPECT_EQ(RecordingScreen::stack()->GetTopScreen(), second);
    EXPECT_FALSE(loading->IsLoadingSomething());
}

TEST_F(LMRLoadingScreenTest, RevealWithoutATransitionShowsNothing) {
    RecordingScreen* popup = new RecordingScreen("P", journal);
    popup->onLoad = [popup] { popup->RevealScreen(); };
    RecordingScreen::stack()->AddScreen(popup);
    testing_support::screenFrame();
    EXPECT_FALSE(LMRLoadingScreen::GetInstance()->IsLoadingSomething());
    // Drops the lines of the popup's first frame, so that the comparison sees one ordinary frame
    // alone.
    journal.clear();
    testing_support::screenFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"P update", "P draw"}));
}

}  // namespace
