/*
 * Pins down how the data manager steps through bet lines and bet amounts, keeps the total bet, and
 * stores reel strips. Each test starts from a fresh manager with 20 lines at 10 each and drives it
 * only through its public calls. The tests are sequences: each expectation depends on the steps
 * before it, so inserting a call shifts the values that follow.
 */
#include <gtest/gtest.h>

#include "LMREngine/Utils/LMRString.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "tests/slots/SlotTestSupport.h"

namespace {

using kestrane::SlotMachineDataManager;

// Owns the reference from new and gives it back at scope exit, also when a failed ASSERT returns
// early.
struct Manager {
    SlotMachineDataManager* manager = new SlotMachineDataManager();
    ~Manager() { manager->release(); }
    SlotMachineDataManager* operator->() { return manager; }
};

TEST(SlotMachineDataManager, StepsThroughTheInitialChoices) {
    Manager m;
    EXPECT_EQ(m->GetBetLines(), 20);
    EXPECT_EQ(m->GetBetAmountPerLine(), 10);
    EXPECT_EQ(m->GetTotalBet(), 200);
    EXPECT_EQ(m->getNumBetlineOptions(), 7);
    EXPECT_EQ(m->getNumBetAmountOptions(), 5);

    m->IncrementBetLines();
    EXPECT_EQ(m->GetBetLines(), 25);
    m->IncrementBetLines();
    EXPECT_EQ(m->GetBetLines(), 30);
    m->IncrementBetLines();
    EXPECT_EQ(m->GetBetLines(), 30);
    EXPECT_EQ(m->GetTotalBet(), 300);
    m->SetBetLines();  // wraps
    EXPECT_EQ(m->GetBetLines(), 1);
    m->DecrementBetLines();
    EXPECT_EQ(m->GetBetLines(), 1);
    EXPECT_EQ(m->GetTotalBet(), 10);

    m->IncrementBetAmount();
    m->IncrementBetAmount();
    m->IncrementBetAmount();
    EXPECT_EQ(m->GetBetAmountPerLine(), 50);
    EXPECT_TRUE(m->IsMaxBetAmount());
    m->SetBetAmountPerLine();  // wraps
    EXPECT_EQ(m->GetBetAmountPerLine(), 1);
    m->DecrementBetAmount();
    EXPECT_EQ(m->GetBetAmountPerLine(), 1);

    // Starts from 1 line at 1. The first call raises only the amount to 50, the second only the
    // lines to 30; lowering the amount afterwards keeps the 30 lines.
    m->SetMaxBetAmount();
    m->SetMaxBetForCurrentBetAmount();
    EXPECT_EQ(m->GetTotalBet(), 30 * 50);
    m->SetMinBetAmount();
    EXPECT_EQ(m->GetTotalBet(), 30);
}

TEST(SlotMachineDataManager, ForcedValuesOutsideTheChoicesDoNotStep) {
    Manager m;
    m->ForceSetCurrentBet(7);
    // 20 lines at the forced 7. Since 7 is not among the choices, there is no position to step
    // from and the amount stays put.
    EXPECT_EQ(m->GetTotalBet(), 140);
    m->IncrementBetAmount();
    m->DecrementBetAmount();
    m->SetBetAmountPerLine();
    EXPECT_EQ(m->GetBetAmountPerLine(), 7);
    m->ForceSetCurrentBetLines(3);
    m->SetBetLines();
    EXPECT_EQ(m->GetBetLines(), 3);
    EXPECT_EQ(m->GetTotalBet(), 21);
}

TEST(SlotMachineDataManager, NewChoicesLeaveTheTotalUntilTheNextChange) {
    Manager m;
    const std::int32_t bets[] = {100, 200, 500};
    m->SetBetValues(bets, 3);
    EXPECT_EQ(m->GetBetAmountPerLine(), 100);
    // Still 20 * 10 from the old amount, although the amount per line already reads 100; the next
    // step recomputes it.
    EXPECT_EQ(m->GetTotalBet(), 200);
    m->IncrementBetAmount();
    EXPECT_EQ(m->GetTotalBet(), 20 * 200);

    // Longer tables than the old fixed 50 entries are kept whole.
    std::vector<std::int32_t> lines(60);
    for (int i = 0; i < 60; ++i) {
        lines[static_cast<std::size_t>(i)] = i + 1;
    }
    m->SetBetlinesValues(lines.data(), 60);
    EXPECT_EQ(m->getNumBetlineOptions(), 60);
    // 59 is one of the new choices, so a step from it works and reaches the sixtieth entry.
    m->ForceSetCurrentBetLines(59);
    m->IncrementBetLines();
    EXPECT_EQ(m->GetBetLines(), 60);

    // No choices at all keeps the old ones.
    m->SetBetValues(bets, 0);
    EXPECT_EQ(m->getNumBetAmountOptions(), 3);
}

TEST(SlotMachineDataManager, TotalBetIsSixtyFourBit) {
    Manager m;
    m->ForceSetCurrentBetLines(50);
    m->ForceSetCurrentBet(2000000000);
    // 50 * 2000000000 is far above 2147483647, the largest signed 32-bit value, though each factor
    // fits.
    EXPECT_EQ(m->GetTotalBet(), 100000000000LL);
}

TEST(SlotMachineDataManager, ReelValuesCopyGivenArraysAndReplaceKeepsTheArray) {
    Manager m;
    engine::Array* reels = engine::Array::create();
    std::vector<engine::Array*> given;
    for (int i = 0; i < 5; ++i) {
        given.push_back(slots_test::stripArray({i, i + 1, i + 2}));
        reels->addObject(given.back());
    }
    m->SetReelValues(reels);
    engine::Dictionary* values = m->getReelValues();
    ASSERT_EQ(values->count(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto* strip = dynamic_cast<engine::Array*>(values->objectForKey("reel_" + std::to_string(i + 1)));
        ASSERT_NE(strip, nullptr);
        // A different pointer with the same count shows that the strip was copied; the later
        // addObject on the original must not reach it.
        EXPECT_NE(strip, given[static_cast<std::size_t>(i)]);
        EXPECT_EQ(strip->count(), 3u);
    }
    given[0]->addObject(lumora::LMRString::createWithInt(9));
    EXPECT_EQ(static_cast<engine::Array*>(values->objectForKey("reel_1"))->count(), 3u);

    engine::Array* replacement = slots_test::stripArray({7, 7});
    // The index is zero-based while the keys start at 1, so index 2 replaces "reel_3".
    m->ReplaceReelValues(2, replacement);
    EXPECT_EQ(values->objectForKey("reel_3"), replacement);
    m->ReplaceReelValues(-1, replacement);  // refused
    EXPECT_EQ(values->count(), 5u);
}

}  // namespace
