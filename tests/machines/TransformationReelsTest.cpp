// The hold-and-respin machine's reels: the diagonal stop order, the moving strips of free, held and
// anticipated reels, the anticipation decisions, the velocity and settling trace, the quick stop,
// "spin_completed" after all sixteen, each cell drawn clipped to itself, and the win animations of a
// mixed win without art of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "game/machines/transformation/BonusAnimation.h"
#include "studio/slots/ResultObject.h"
#include "tests/machines/TransformationTestSupport.h"

namespace machines_test {
namespace {

using oxb::TransformationReelTweener;

// Counts "spin_completed" and what had stopped when it came.
class CompletionCounter : public engine::Object {
public:
    explicit CompletionCounter(const TransformationReelTweener* reels) : reels_(reels) {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
            this, &CompletionCounter::Completed, "spin_completed");
    }
    ~CompletionCounter() override {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(this, "spin_completed");
    }
    void Completed(engine::Object*) {
        ++count;
        for (int reel = 0; reel < 16; ++reel) {
            allStopped = allStopped && reels_->IsReelStopped(reel);
        }
    }
    int count = 0;
    bool allStopped = true;

private:
    const TransformationReelTweener* reels_;
};

// Records the order in which the reels report their stops.
class StopOrderMachine : public TestTransformation {
public:
    using TestTransformation::TestTransformation;
    void ReelStopAction(int reel) override {
        stops.push_back(reel);
        TestTransformation::ReelStopAction(reel);
    }
    std::vector<int> stops;
};

class TransformationReelsTest : public TransformationTest {
protected:
    void SetUp() override {
        TransformationTest::SetUp();
        machine = loadTransformation();
        reels = machine->reels();
        ASSERT_NE(reels, nullptr);
    }
    // Starts the reels alone on the grid with the given reels held (their cells the bonus symbol).
    void start(std::vector<int> grid, const std::vector<int>& held = {}) {
        for (int reel = 0; reel < 16; ++reel) {
            reels->GetBonusAnimation(reel)->SetActive(false);
        }
        for (int reel : held) {
            reels->GetBonusAnimation(reel)->SetActive(true);
            grid[static_cast<std::size_t>(reel)] = 0;
        }
        engine::Array* cells = engine::Array::create();
        for (int symbol : grid) {
            cells->addObject(lumora::BoxedNumber<int>::numberWithValue(symbol));
        }
        kestrane::ResultData nothing;
        reels->StartSpin(cells, &nothing);
    }
    static std::vector<int> lossWith(const std::vector<int>& bonusCells) {
        std::vector<int> grid = {7, 8, 11, 7, 11, 7, 8, 8, 8, 11, 7, 11, 7, 8, 11, 8};
        for (int cell : bonusCells) {
            grid[static_cast<std::size_t>(cell)] = 0;
        }
        return grid;
    }
    // The moving strip without the engine's tail (the previous symbol, the cell and the peak).
    int strip(int reel) const { return reels->GetMovingStripLength(reel) - 3; }

    TestTransformation* machine = nullptr;
    TransformationReelTweener* reels = nullptr;
};

TEST_F(TransformationReelsTest, FreeReelsRunEightPlusTwoSymbolsPerPlaceInTheStopOrder) {
    start(lossWith({}));
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(strip(TransformationReelTweener::kStopOrder[k]), 8 + 2 * k) << "place " << k;
    }
}

TEST_F(TransformationReelsTest, AHeldReelRunsOneMoreThanTheReelBeforeItAndTheAnticipatedOneLonger) {
    // Held reels 4 (place 2), 12 (place 9) and 15 (place 15); five held and no new symbol landing:
    // the highest free reel, 14 (place 14), is anticipated.
    start(lossWith({}), {4, 12, 15, 0, 3});
    EXPECT_EQ(strip(0), 0 + 1);          // place 0, held
    EXPECT_EQ(strip(1), 8 + 2);          // place 1
    EXPECT_EQ(strip(4), strip(1) + 1);   // place 2, held
    EXPECT_EQ(strip(3), strip(8) + 1);   // place 6, held
    EXPECT_EQ(strip(12), strip(9) + 1);  // place 9, held
    EXPECT_TRUE(reels->IsReelAnticipated(14));
    EXPECT_EQ(strip(14), static_cast<int>(8 + 2 * 14 + 0.8f * static_cast<float>(strip(11))));  // place 14
    EXPECT_EQ(strip(15), strip(14) + 1);  // place 15, held
}

TEST_F(TransformationReelsTest, TheHighestFreeReelIsAnticipatedWhenItDecidesTheBonus) {
    struct Case {
        const char* what;
        std::vector<int> held;
        std::vector<int> landing;  // bonus symbols on free reels
        int anticipated;           // -1: none
    } cases[] = {
        {"four landed, the last reel free of one", {}, {0, 5, 10, 13}, 15},
        {"five landed with the last reel", {}, {0, 5, 10, 13, 15}, 15},
        {"four landed with the last reel", {}, {0, 5, 10, 15}, -1},
        {"five landed without the last reel", {}, {0, 5, 10, 13, 14}, -1},
        {"three landed", {}, {0, 5, 10}, -1},
        {"a respin landing nothing", {0, 1, 2, 3, 4}, {}, 15},
        {"a respin landing one on the last reel", {0, 1, 2, 3, 4}, {15}, 15},
        {"a respin landing one elsewhere", {0, 1, 2, 3, 4}, {9}, -1},
        {"a respin landing two", {0, 1, 2, 3, 4}, {9, 15}, -1},
        {"the last reel held", {11, 12, 13, 14, 15}, {}, 10},
        {"every reel but the first held", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}, 0},
    };
    for (const Case& c : cases) {
        start(lossWith(c.landing), c.held);
        for (int reel = 0; reel < 16; ++reel) {
            EXPECT_EQ(reels->IsReelAnticipated(reel), reel == c.anticipated) << c.what << ": reel " << reel;
        }
    }
}

TEST_F(TransformationReelsTest, AReelAcceleratesToFifteenDropsToATenthAtItsPeakAndSettlesOnItsCell) {
    start(lossWith({}));
    const float cell = reels->GetPositionOfSymbol(0).y;
    std::vector<float> speeds;
    float peakSpeed = 0.0f;
    int frame = 0;
    while (!reels->IsReelStopped(0) && frame < 500) {
        const bool stopping = reels->IsReelStopping(0);
        const float before = reels->GetReelVelocity(0);
        reels->Update();
        ++frame;
        if (!stopping && reels->IsReelStopping(0)) {
            peakSpeed = before;
            EXPECT_NEAR(reels->GetReelVelocity(0), before / 10.0f, 1e-4f);
            EXPECT_LE(reels->GetReelOffset(0) - reels->GetReelVelocity(0) * 10.0f, cell + 20.0f);
            reels->Update();  // the next frame settles it
            ++frame;
            EXPECT_TRUE(reels->IsReelStopped(0));
            break;
        }
        speeds.push_back(reels->GetReelVelocity(0));
    }
    ASSERT_TRUE(reels->IsReelStopped(0));
    EXPECT_FLOAT_EQ(reels->GetReelOffset(0), cell);
    EXPECT_FLOAT_EQ(reels->GetReelVelocity(0), 0.0f);
    EXPECT_FLOAT_EQ(peakSpeed, 15.0f);
    // The acceleration grows by 0.5 to 3; the step that passes 15 is taken, the next holds 15.
    const std::vector<float> rise = {0.5f, 1.5f, 3.0f, 5.0f, 7.5f, 10.5f, 13.5f, 16.5f, 15.0f, 15.0f};
    for (std::size_t i = 0; i < rise.size() && i < speeds.size(); ++i) {
        EXPECT_FLOAT_EQ(speeds[i], rise[i]) << "frame " << i;
    }
}

TEST_F(TransformationReelsTest, SpinCompletedComesOnceAfterAllSixteenHaveStopped) {
    auto* counter = new CompletionCounter(reels);
    start(lossWith({}), {15});  // reel 15, last in the order, held
    for (int frame = 0; frame < 600 && reels->getIsSpinning(); ++frame) {
        reels->Update();
    }
    frames(2);  // the notification is delivered at the start of the next frame
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(counter->allStopped);
    counter->release();
}

TEST_F(TransformationReelsTest, AQuickStopNeverShortensTheAnticipatedReelNorAnyAfterIt) {
    // Five held on the last reels: reel 10 is anticipated on a respin landing nothing.
    start(lossWith({}), {11, 12, 13, 14, 15});
    ASSERT_TRUE(reels->IsReelAnticipated(10));
    for (int frame = 0; frame < 5; ++frame) {
        reels->Update();
    }
    std::vector<float> before;
    for (int reel = 0; reel < 16; ++reel) {
        before.push_back(reels->GetReelOffset(reel));
    }
    reels->QuickStopRequested();
    bool someShortened = false;
    for (int reel = 0; reel < 16; ++reel) {
        if (reel >= 10) {
            EXPECT_FLOAT_EQ(reels->GetReelOffset(reel), before[static_cast<std::size_t>(reel)])
                << "reel " << reel;
        } else {
            EXPECT_LE(reels->GetReelOffset(reel), before[static_cast<std::size_t>(reel)]) << "reel " << reel;
            someShortened =
                someShortened || reels->GetReelOffset(reel) < before[static_cast<std::size_t>(reel)];
        }
    }
    EXPECT_TRUE(someShortened);
}

TEST_F(TransformationReelsTest, AHeldReelWhoseStripHasNoBonusSymbolStillLandsOnIt) {
    engine::Array* plain = engine::Array::create();
    for (const char* id : {"7", "8", "11"}) {
        plain->addObject(engine::String::create(id));
    }
    reels->ReplaceReel(3, plain);
    start(lossWith({}), {0, 1, 2, 3, 4});
    // The landing entry (after the one above it) is the bonus symbol the strip lacks.
    EXPECT_EQ(reels->GetMovingStrip(3)[1], 0);
    for (int frame = 0; frame < 600 && reels->getIsSpinning(); ++frame) {
        reels->Update();
    }
    EXPECT_EQ(reels->GetCurrentGrid()[3], 0);
}

TEST_F(TransformationReelsTest, ReelZerosAnticipationWaitsOnNoReel) {
    start(lossWith({}), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    ASSERT_TRUE(reels->IsReelAnticipated(0));
    clearSounds();
    frames(1);
    EXPECT_EQ(reels->GetAnticipationReel(), 0);
    frames(3);
    const std::vector<std::string> played = effects();
    EXPECT_EQ(std::count(played.begin(), played.end(), "anticipation.wav"), 1);
}

class TransformationStopOrderTest : public TransformationTest {};

TEST_F(TransformationStopOrderTest, ThePlayedReelsStopAlongTheDiagonalsAndEachCellIsClippedToItself) {
    auto* machine = new StopOrderMachine("TRANSFORMATION");
    for (const engine::Object* name : *machine->GetTextureNameList()) {
        lumora::LMRTextureCache::LoadTexture(static_cast<const engine::String*>(name)->text(), false, "png");
    }
    push(machine);
    frames(1);
    scriptGrids({{"loss"}});
    machine->SpinButtonAction();
    TransformationReelTweener* reels = machine->reels();
    const float h = reels->GetIconSize().height;
    const engine::Point first = reels->GetPositionOfSymbol(0);
    int checked = 0;
    for (int frame = 0; frame < 600 && reels->getIsSpinning(); ++frame) {
        frames(1);
        // Reel 0 at rest over reel 1 still moving: the row just inside reel 0's lower edge keeps
        // reel 0's symbol (7, grey), whatever reel 1's strip runs through above its own cell.
        if (reels->IsReelStopped(0) && !reels->IsReelStopped(1) && reels->GetReelOffset(1) > first.y) {
            readBack();
            const testing_support::Rgba inside = designPixel(first.x, first.y - h / 2.0f + 1.0f);
            EXPECT_TRUE(testing_support::rgbNear(inside, 120, 120, 120, 10))
                << testing_support::describe(inside);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    const std::vector<int> order(std::begin(TransformationReelTweener::kStopOrder),
                                 std::end(TransformationReelTweener::kStopOrder));
    EXPECT_EQ(machine->stops, order);
}

}  // namespace
}  // namespace machines_test

namespace machines_test {
namespace {

// The fixture without art for the mixes (records 9 and 10) nor for symbol 3, and with a win
// animation for symbol 1 as for 2.
void withoutMixedArt(const fs::path& documents) {
    const fs::path file = documents / "TRANSFORMATION" / "SymbolDefinition.json";
    std::string definition = readText(file);
    for (const char* id : {"\"id\": \"9\"", "\"id\": \"10\"", "\"id\": \"3\""}) {
        eraseJsonObjectWith(definition, id);
    }
    const std::size_t one = definition.find("\"id\": \"1\"");
    const std::size_t animation = definition.find("\"winAnim\": \"null\"", one);
    definition.replace(animation, std::strlen("\"winAnim\": \"null\""), "\"winAnim\": \"win2\"");
    std::ofstream(file) << definition;
}

TEST_F(TransformationTest, AMixedWinWithoutArtOfItsOwnAnimatesEachCellWithItsOwnSymbolWhereItHasOne) {
    withoutMixedArt(fs::path(documents_.path()));
    TestTransformation* machine = loadTransformation();
    ASSERT_FALSE(machine->IsRefused());
    scriptGrids({{"mixed"}});  // line 0 (cells 0, 4, 8, 12) of 1, 2, 1, 3 pays as 9
    machine->SpinButtonAction();
    ASSERT_TRUE(untilReelsStop(machine));
    oxb::TransformationReelTweener* reels = machine->reels();
    for (int frame = 0; frame < 200 && !reels->getHasWinAnimation(); ++frame) {
        frames(1);
    }
    ASSERT_TRUE(reels->getHasWinAnimation());
    for (int reel = 0; reel < 16; ++reel) {
        // Symbol 3 on cell 12 has no record: that cell plays nothing, the others of the line do.
        EXPECT_EQ(reels->HasOwnWinAnimation(reel), reel == 0 || reel == 4 || reel == 8) << "reel " << reel;
    }
    EXPECT_EQ(reels->GetReelAnimationObject(0)->GetAnimSpeed(), 0.35f);
}

}  // namespace
}  // namespace machines_test
