// The expanding-wilds machine on the machine fixture: the evaluation sees reels 2 and 4 filled with
// wilds while the reels show what was drawn, and the fire bird, then the ice bear, hold the result
// back until they have played.
#include "game/machines/ExpandingWildsMachine.h"

#include "LMREngine/Utils/LMRJSONParser.h"
#include "game/machines/GHExpandingWildsAnimation.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotStateEvaluator.h"
#include "studio/slots/SlotsButton.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace machines_test {
namespace {

constexpr int W = 9;  // the fixture's wild

// Opens up the machine's protected accessors to the tests and keeps the log lines that name a
// started animation, so the order of fire and ice can be compared as a list.
class WildsMachine : public oxb::ExpandingWildsMachine {
public:
    using ExpandingWildsMachine::ExpandingWildsMachine;
    oxb::CustomReelTweener* reels() const { return GetCustomReelTweener(); }
    kestrane::SlotMachineDataManager* data() const { return slotMachineDataManager; }
    std::vector<std::string> history;
    // rfind with position 0 matches only at the start of the text, so this is a prefix test. Every
    // text still goes on to the base method; the override listens and swallows nothing.
    void WriteDataToHistoryFile(const std::string& text) override {
        if (text.rfind("Starting Animation", 0) == 0) {
            history.push_back(text);
        }
        ExpandingWildsMachine::WriteDataToHistoryFile(text);
    }
};

// Copies the boxed ids into a plain vector, so a result kept by a test stays as it was when the
// machine later rewrites the grid. The cast is unchecked: the array must hold only boxed ints.
std::vector<int> cells(const engine::Array* array) {
    std::vector<int> values;
    for (const engine::Object* cell : *array) {
        values.push_back(static_cast<const lumora::BoxedNumber<int>*>(cell)->getValue());
    }
    return values;
}

// Refills the array in place instead of swapping in a new one, so the machine goes on working with
// the same grid object. The ids run row by row, five to a row.
void setGrid(engine::Array* grid, const std::vector<int>& values) {
    grid->removeAllObjects();
    for (int value : values) {
        grid->addObject(lumora::BoxedNumber<int>::numberWithValue(value));
    }
}

class ExpandingWildsMachineTest : public GameMachineTest {
protected:
    // The base set-up runs first because the copy needs its documents folder. The wild art has to
    // be there before a machine loads.
    void SetUp() override {
        GameMachineTest::SetUp();
        fs::copy(fixtureDir() / "WildAnimation", fs::path(documents_.path()) / "WildAnimation",
                 fs::copy_options::recursive);
        // COOLDOWN is the default here because these tests need the bear as well as the bird; a
        // test that wants CREATION sets it before calling loadWilds.
        oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeCooldown);
    }
    // The machine type lives in a singleton that outlasts the test, so it is set back to CREATION,
    // or the next test would inherit it.
    void TearDown() override {
        oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeCreation);
        GameMachineTest::TearDown();
    }
    WildsMachine* loadWilds(const std::string& name = "Game") {
        auto* machine = push(new WildsMachine(name));
        frames(1);
        return machine;
    }
    // The next spin's five stops, each the top row's place on its strip.
    static void stops(const std::vector<std::int32_t>& draws) {
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws(draws);
    }
    // Frames until the reels rest after a spin.
    static bool runUntilSettled(WildsMachine* machine, int limit = 3000) {
        // The limit turns reels that don't come to rest into a false return, which the callers
        // assert on, instead of an endless loop. The spin must already have been started.
        for (int i = 0; i < limit; ++i) {
            frames(1);
            if (machine->getReelStripSimulator()->getIsSettled()) {
                return true;
            }
        }
        return false;
    }
    // A user without an achievements dictionary counts as not having unlocked the id.
    bool unlocked(const char* id) const {
        return user_->getAchievements() != nullptr && user_->getAchievements()->objectForKey(id) != nullptr;
    }
};

// Reel 2's strip holds its wild at place 16, reel 4's too; stops 13-16 put reel 2's wild in rows 3-0.
constexpr std::int32_t kWildOnReel2InRow0 = 16;

// Drives PreEvaluation and PostEvaluation directly, with no spin, so the grid's expansion and its
// restoration are checked without reels or animations.
TEST_F(ExpandingWildsMachineTest, OnlyReelsTwoAndFourExpandForTheEvaluation) {
    WildsMachine* machine = loadWilds();
    struct Case {
        const char* what;
        std::vector<int> drawn;
        std::vector<bool> expanded;  // per reel
    };
    // A cell's index is row * 5 + reel, with reel counted from 0. Index 16 is thus row 3 of reel
    // 2, index 8 is row 1 of reel 4, and index 13 is row 2 of reel 4.
    const std::vector<Case> cases = {
        {"reel 2, row 0", {6, W, 7, 8, 6, 6, 1, 7, 8, 6, 6, 2, 7, 8, 6, 6, 3, 7, 8, 6}, {0, 1, 0, 0, 0}},
        {"reel 2, row 3", {6, 0, 7, 8, 6, 6, 1, 7, 8, 6, 6, 2, 7, 8, 6, 6, W, 7, 8, 6}, {0, 1, 0, 0, 0}},
        {"reel 4, row 1", {6, 0, 7, 8, 6, 6, 1, 7, W, 6, 6, 2, 7, 8, 6, 6, 3, 7, 8, 6}, {0, 0, 0, 1, 0}},
        {"reels 2 and 4", {6, W, 7, 8, 6, 6, 1, 7, 8, 6, 6, 2, 7, W, 6, 6, 3, 7, 8, 6}, {0, 1, 0, 1, 0}},
        {"reels 1, 3 and 5", {W, 0, W, 8, W, 6, 1, 7, 8, 6, 6, 2, 7, 8, 6, 6, 3, 7, 8, 6}, {0, 0, 0, 0, 0}},
    };
    // One machine serves all the cases, so the flags of an earlier case must not linger: the last
    // case expects no expanded column right after one that expanded two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setGrid(machine->spinResultGrid, c.drawn);
        machine->PreEvaluation();
        std::vector<int> expected = c.drawn;
        for (int reel = 0; reel < 5; ++reel) {
            EXPECT_EQ(machine->IsColumnExpanded(reel), c.expanded[static_cast<std::size_t>(reel)]) << reel;
            // The flag is part of the loop condition, so a column that doesn't expand keeps its
            // drawn ids. For reel 2, the indices 1, 6, 11 and 16 become 9.
            for (int row = 0; row < 4 && c.expanded[static_cast<std::size_t>(reel)]; ++row) {
                expected[static_cast<std::size_t>(row * 5 + reel)] = W;
            }
        }
        EXPECT_EQ(cells(machine->spinResultGrid), expected);
        EXPECT_EQ(cells(machine->GetEvaluatedGrid()), expected);
        EXPECT_EQ(cells(machine->GetDrawnGrid()), c.drawn);
        // Until this call the spin grid holds the expanded columns; afterwards it must equal the
        // drawn ids again, since the reels show what it holds.
        machine->PostEvaluation();
        EXPECT_EQ(cells(machine->spinResultGrid), c.drawn);
    }
}

// Reels 1 and 3 show 4 in the top row, reel 2 a 7 there and its wild in the bottom row: only the
// expanded column makes the top line three 4s, and the reels still show the 7.
TEST_F(ExpandingWildsMachineTest, TheExpandedColumnPaysWhileTheReelsShowTheDrawnSymbols) {
    const std::int32_t threeFours = windowStop("threeFours");
    // Stop 13 shows places 13 to 16 of reel 2's strip, so the wild at place 16 lands in row 3,
    // which is index 3 * 5 + 1 = 16 of the grid.
    const std::vector<std::int32_t> spin = {threeFours, 13, threeFours, windowStop("loss"),
                                            windowStop("loss")};
    WildsMachine* machine = loadWilds();
    stops(spin);
    machine->SpinButtonAction();
    // The result can be read without running a frame: the spin is evaluated inside the button
    // action, before the reels come to rest.
    EXPECT_GT(machine->lastSpinResult->totalWin, 0);
    kestrane::SlotMachineDataManager* data = machine->data();
    // Evaluates the grid once more as it stands after the spin, with the drawn symbols back. A win
    // of 0 here shows that the win above came from the expanded column alone. The returned result
    // is released by the test.
    kestrane::ResultObject* unexpanded = machine->slotStateEvaluator->EvaluateState(
        machine->spinResultGrid, data->GetBetLines(), data->GetBetAmountPerLine());
    EXPECT_EQ(unexpanded->totalWin, 0);
    unexpanded->release();
    EXPECT_TRUE(machine->IsColumnExpanded(1));
    const std::vector<int> shown = cells(machine->spinResultGrid);
    EXPECT_EQ(shown[1], 7);
    EXPECT_EQ(shown[16], W);
    ASSERT_TRUE(runUntilSettled(machine));
    EXPECT_EQ(cells(machine->spinResultGrid), shown);
    // The fixture's 7 is violet, its wild white: the top cell of reel 2 shows the 7.
    readBack();
    // Cell 1 is the top row of reel 2. Its position is taken once the reels rest, when the drawn 7
    // should fill it.
    const engine::Point top = machine->reels()->GetPositionOfSymbol(1);
    const auto pixel = designPixel(top.x, top.y);
    EXPECT_EQ(pixel.r, 128);
    EXPECT_EQ(pixel.g, 0);
    EXPECT_EQ(pixel.b, 255);
}

// Both columns: the bird starts once the reels rest, the bear only after the bird has played, and
// the result's countdown only after the bear; meanwhile the spin button is off and the HUD too.
TEST_F(ExpandingWildsMachineTest, TheBirdThenTheBearThenTheResult) {
    WildsMachine* machine = loadWilds();
    const std::int32_t loss = windowStop("loss");
    // Stop 16 on reels 2 and 4 puts both wilds in the top row.
    stops({loss, kWildOnReel2InRow0, loss, kWildOnReel2InRow0, loss});
    machine->SpinButtonAction();
    ASSERT_TRUE(machine->IsColumnExpanded(1) && machine->IsColumnExpanded(3));
    clearSounds();
    // Cleared after the spin has begun, so that the sounds and log lines compared below come from
    // the sequence and not from the start of the spin.
    machine->history.clear();
    ASSERT_TRUE(runUntilSettled(machine));
    oxb::GHExpandingWildsAnimation* bird = machine->GetFireWildAnimation();
    oxb::GHExpandingWildsAnimation* bear = machine->GetIceWildAnimation();
    // Each mark holds the first frame at which its event was seen, counted from the reels' rest;
    // -1 means not seen yet.
    int birdStart = -1, birdDone = -1, bearStart = -1, bearDone = -1, result = -1;
    for (int frame = 0; frame < 400 && result < 0; ++frame) {
        frames(1);
        // The extra frame run in this branch isn't counted in the loop variable, so the marks give
        // an order of events, not exact durations.
        if (birdStart < 0 && bird->GetAnimationInitiated()) {
            birdStart = frame;
            // Reel 2 shows a green 8 there; the bird's flame is drawn over it.
            frames(1);
            readBack();
            const engine::Point at = bird->GetStartPoint();
            const auto pixel = designPixel(at.x, at.y);
            // Full red rules out the green 8, and the low blue rules out a white wild.
            EXPECT_EQ(pixel.r, 255);
            EXPECT_LT(pixel.b, 100);
        }
        if (birdDone < 0 && bird->IsAnimationComplete())
            birdDone = frame;
        if (bearStart < 0 && bear->GetAnimationInitiated())
            bearStart = frame;
        if (bearDone < 0 && bear->IsAnimationComplete())
            bearDone = frame;
        // Leaving the Spinning state is what counts as the result. Until then, the button and
        // touch checks apply only to frames in which the expansion shows.
        if (machine->spinCycleState != kestrane::Spinning) {
            result = frame;
        } else if (machine->IsExpansionShowing()) {
            EXPECT_EQ(machine->getSpinButton()->getCurrentState(), kestrane::ButtonDisabled) << frame;
            EXPECT_FALSE(machine->touchState) << frame;
        }
    }
    ASSERT_GE(birdStart, 0);
    EXPECT_GT(birdDone, birdStart);
    // The same as bearStart >= birdDone: the bear may start in the very frame in which the bird is
    // first seen complete. With birdDone at 40, a start at 40 passes and one at 39 fails.
    EXPECT_GT(bearStart, birdDone - 1);
    EXPECT_GT(bearDone, bearStart);
    EXPECT_GE(result, bearDone);
    EXPECT_NE(machine->spinCycleState, kestrane::Spinning);
    EXPECT_TRUE(machine->touchState);
    EXPECT_EQ(machine->history,
              (std::vector<std::string>{"Starting Animation Fire wild", "Starting Animation Ice wild"}));
    const std::vector<std::string> played = effects();
    // Gives the place of a sound's first playing, or the size of the list when it wasn't played. A
    // missing sound therefore fails the strict comparison in which it is the smaller side, and the
    // last check compares against the size for that reason.
    auto at = [&](const char* sound) {
        return std::find(played.begin(), played.end(), sound) - played.begin();
    };
    EXPECT_LT(at("bird_burn_n_randomwild_bird_fly.wav"), at("fire_wild_grow.wav"));
    EXPECT_LT(at("fire_wild_grow.wav"), at("bear_roar.wav"));
    EXPECT_LT(at("bear_roar.wav"), at("ice_wild_grow.wav"));
    EXPECT_LT(at("ice_wild_grow.wav"), static_cast<long>(played.size()));
    EXPECT_TRUE(unlocked("ach_023"));
    EXPECT_TRUE(unlocked("ach_024"));
    for (int i = 0; i < 3000 && machine->spinCycleState != kestrane::Idle; ++i) {
        frames(1);
    }
    EXPECT_EQ(machine->spinCycleState, kestrane::Idle);
}

// The social stories of a spin, by its wild columns: the bird's alone, the bear's alone, or the
// one story of both.
TEST_F(ExpandingWildsMachineTest, EachWildColumnPostsItsStoryAndBothPostTheirOwn) {
    // Builds 25 rows whose object names carry their number, so a posted "o23" tells which row it
    // came from.
    std::string rows = "[";
    for (int id = 1; id <= 25; ++id) {
        rows += std::string(id > 1 ? "," : "") + "{\"title\":\"t\",\"object\":\"o" + std::to_string(id) +
                "\",\"action\":\"a\"}";
    }
    engine::Dictionary* content =
        testing_support::parseObject(readText(fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json"));
    // The closing bracket is added here, which completes the JSON array. The content is in place
    // before the machine loads.
    content->setObject(lumora::LMRJSONParser::ParseData(rows + "]"), "OpenGraph");
    kestrane::KEGameDataManager::GetInstance()->setGameData(content);
    testing_support::setSocialSession(true);
    WildsMachine* machine = loadWilds();
    machine->skipLevelUpPopup = true;
    const std::int32_t loss = windowStop("loss");
    struct Case {
        const char* what;
        std::vector<std::int32_t> stops;
        std::vector<std::string> stories;
    };
    const std::vector<Case> cases = {
        {"no wild", {loss, loss, loss, loss, loss}, {}},
        {"reel 2", {loss, kWildOnReel2InRow0, loss, loss, loss}, {"o23"}},
        {"reel 4", {loss, loss, loss, kWildOnReel2InRow0, loss}, {"o24"}},
        {"both", {loss, kWildOnReel2InRow0, loss, kWildOnReel2InRow0, loss}, {"o25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The published posts pile up over the cases, so the count before the spin marks where
        // this case's own posts begin.
        const std::size_t before = testing_support::publishedPosts().size();
        stops(c.stops);
        // The button is pressed twice with no frame in between. The expected lists, with one story
        // at most, also require that the second press adds none.
        machine->SpinButtonAction();
        machine->SpinButtonAction();
        // The machine must be back at rest before the posts are read, and before the next case
        // scripts its stops.
        ASSERT_TRUE(runUntilIdle(machine));
        std::vector<std::string> posted;
        const auto posts = testing_support::publishedPosts();
        for (std::size_t i = before; i < posts.size(); ++i) {
            posted.push_back(posts[i].object);
        }
        EXPECT_EQ(posted, c.stories);
    }
}

// While the bird plays, a tap on any of the machine's buttons or the HUD's changes nothing; once
// the machine rests the same taps work again.
TEST_F(ExpandingWildsMachineTest, TouchesOnTheButtonsAndTheHUDDoNothingWhileTheBirdPlays) {
    WildsMachine* machine = loadWilds();
    machine->skipLevelUpPopup = true;
    const std::int32_t loss = windowStop("loss");
    stops({loss, kWildOnReel2InRow0, loss, loss, loss});
    machine->SpinButtonAction();
    ASSERT_TRUE(runUntilSettled(machine));
    // The expansion need not show in the same frame in which the reels settle, so it gets up to
    // 100 frames to begin.
    for (int i = 0; i < 100 && !machine->IsExpansionShowing(); ++i) {
        frames(1);
    }
    ASSERT_TRUE(machine->IsExpansionShowing());
    std::vector<engine::Point> places;
    for (const engine::Object* entry : *machine->getInteractiveObjects()) {
        const auto* button = static_cast<const kestrane::SlotsButton*>(entry);
        // The spin button is left out here; its disabled state during the sequence is checked in
        // TheBirdThenTheBearThenTheResult.
        if (button != machine->getSpinButton()) {
            places.push_back({button->GetCenterX(), button->GetCenterY()});
        }
    }
    for (const engine::Object* entry : *oxb::HUD::GetInstance()->GetButtons()) {
        const auto* button = static_cast<const lumora::LMRBasicObject*>(entry);
        places.push_back({button->GetCenterX(), button->GetCenterY()});
    }
    // Each tap is a touch and its release at the same point. The places are collected once, so
    // both rounds of taps hit the same coordinates.
    auto tapAll = [&] {
        for (const engine::Point& at : places) {
            machine->HandleTouchAtX(static_cast<int>(at.x), static_cast<int>(at.y));
            machine->HandleTouchEndAtX(static_cast<int>(at.x), static_cast<int>(at.y));
        }
    };
    const std::int32_t bet = machine->data()->GetBetAmountPerLine();
    const std::int32_t lines = machine->data()->GetBetLines();
    const std::size_t screens = stack()->GetScreenCount();
    tapAll();
    frames(1);
    EXPECT_TRUE(machine->IsExpansionShowing());
    EXPECT_EQ(machine->data()->GetBetAmountPerLine(), bet);
    EXPECT_EQ(machine->data()->GetBetLines(), lines);
    EXPECT_EQ(stack()->GetScreenCount(), screens);
    // The second round is the control: without it, taps that miss every button would also pass the
    // first. A change in bet, lines or screens is enough, because the round runs through all the
    // places and their effects may mix.
    ASSERT_TRUE(runUntilIdle(machine));
    tapAll();
    frames(1);
    EXPECT_TRUE(machine->data()->GetBetAmountPerLine() != bet || machine->data()->GetBetLines() != lines ||
                stack()->GetScreenCount() > screens);
}

// A free spin whose expanded column still pays nothing ends in the free-spin result once the bird
// has played.
TEST_F(ExpandingWildsMachineTest, ALosingFreeSpinEndsInTheFreeSpinResultAfterTheBird) {
    oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeCreation);
    WildsMachine* machine = loadWilds();
    machine->skipLevelUpPopup = true;
    // The free-spin mode is set by hand and Spin is called directly, so no earlier spin has to win
    // the free spins first.
    machine->isFreeSpinMode = true;
    machine->freeSpinsRemaining = 3;
    const std::int32_t loss = windowStop("loss");
    stops({loss, kWildOnReel2InRow0, loss, loss, loss});
    const long long coins = user_->getCoins();
    machine->Spin();
    ASSERT_TRUE(machine->IsColumnExpanded(1));
    // A precondition of the case: the column of wilds must not complete a paying line, or the spin
    // would no longer be a losing one.
    ASSERT_EQ(machine->lastSpinResult->totalWin, 0);
    EXPECT_EQ(user_->getCoins(), coins);  // free
    ASSERT_TRUE(runUntilSettled(machine));
    bool birdPlayed = false;
    for (int i = 0; i < 400 && machine->spinCycleState == kestrane::Spinning; ++i) {
        frames(1);
        // Once true, the flag stays true, because the expansion may be over by the time the loop
        // ends.
        birdPlayed = birdPlayed || machine->IsExpansionShowing();
    }
    EXPECT_TRUE(birdPlayed);
    EXPECT_EQ(machine->spinCycleState, kestrane::FreeSpinResult);
}

// The first machine loads no bear art: a wild on its reel 4 still goes on to the result.
TEST_F(ExpandingWildsMachineTest, ABearWithoutArtDoesNotHoldTheMachine) {
    // Set before loading, in place of the fixture's COOLDOWN, so that this machine has no bear
    // art.
    oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeCreation);
    WildsMachine* machine = loadWilds();
    const std::int32_t loss = windowStop("loss");
    stops({loss, loss, loss, kWildOnReel2InRow0, loss});
    machine->SpinButtonAction();
    ASSERT_TRUE(machine->IsColumnExpanded(3));
    ASSERT_TRUE(runUntilSettled(machine));
    // Only 20 frames are allowed, against 400 in the tests that wait for a sequence to play, so a
    // machine held up by the missing art fails here.
    for (int frame = 0; frame < 20 && machine->spinCycleState == kestrane::Spinning; ++frame) {
        frames(1);
    }
    EXPECT_NE(machine->spinCycleState, kestrane::Spinning);
    // The bear is still started although it has no art to show; the sequence passes through it and
    // doesn't skip it.
    EXPECT_TRUE(machine->GetIceWildAnimation()->GetAnimationInitiated());
}

TEST_F(ExpandingWildsMachineTest, ChangeTypeWaitsForTheStartAndResetStopsTheLoopSound) {
    WildsMachine* machine = loadWilds();
    oxb::GHExpandingWildsAnimation* bird = machine->GetFireWildAnimation();
    // Called before StartAnimation, the change must have no effect.
    bird->ChangeType();
    EXPECT_FALSE(bird->IsChanged());
    bird->StartAnimation({100.0f, 100.0f});
    // The animation is stepped by hand, one Update and one Draw a turn, without the machine's own
    // spin; 20 turns must see the intro through.
    for (int i = 0; i < 20 && !bird->IsIntroEnded(); ++i) {
        bird->Update();
        bird->Draw();
    }
    ASSERT_TRUE(bird->IsIntroEnded());
    // An id of 0 stands for no loop sound, so a reset has to bring it back to 0 along with the
    // initiated flag.
    EXPECT_NE(bird->GetLoopSoundId(), 0u);
    bird->ResetAnimation();
    EXPECT_EQ(bird->GetLoopSoundId(), 0u);
    EXPECT_FALSE(bird->GetAnimationInitiated());
}

TEST_F(ExpandingWildsMachineTest, TestModeRunsNoSequence) {
    // loadWilds isn't used because it pushes the machine at once, while test mode and its number
    // of spins have to be set before the push.
    auto* machine = new WildsMachine("Game");
    machine->RequestTestMode(true);
    machine->testSpinTotal = 200;
    push(machine);
    // Gives the machine time to start a sequence by mistake; neither animation may have been
    // initiated by then.
    frames(30);
    EXPECT_FALSE(machine->GetFireWildAnimation()->GetAnimationInitiated());
    EXPECT_FALSE(machine->GetIceWildAnimation()->GetAnimationInitiated());
    EXPECT_FALSE(machine->IsExpansionShowing());
}

}  // namespace
}  // namespace machines_test
