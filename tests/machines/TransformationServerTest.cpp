// The hold-and-respin bonus against the real local server: after a scripted round and a forced
// offset save, the prize is in the coins the server holds and the round in its "bonusRounds".
#include <functional>

#include "tests/machines/TransformationTestSupport.h"
#include "tests/support/PlayerRecordServer.h"

namespace machines_test {
namespace {

// Plays one scripted bonus round against a local record server, saves, then drops the screens and
// the user data manager and loads the record again, so the final checks compare what the server
// returned with the totals held in memory before the reset.
class TransformationServerTest : public TransformationTest {
protected:
    void SetUp() override {
        TransformationTest::SetUp();
        ASSERT_TRUE(home_.start());
    }
    void TearDown() override {
        home_.finish();
        TransformationTest::TearDown();
    }
    static kestrane::KEUserDataManager* manager() { return kestrane::KEUserDataManager::GetInstance(); }
    static bool waitFor(const std::function<bool()>& done) {
        return testing_support::PlayerRecordServer::waitFor(done);
    }
    oxb::User* loadRecord() { return home_.loadRecord(); }

    testing_support::PlayerRecordServer home_;
};

TEST_F(TransformationServerTest, ThePrizeAndTheBonusRoundReachTheServersRecord) {
    oxb::User* user = loadRecord();
    user->AddCoins(1000000);
    user->SaveOffsetsForceFully();
    // Saving runs across frames, so the baseline is read only once this first save has ended.
    ASSERT_TRUE(waitFor([] { return !manager()->isSaving(); }));
    const long long coinsBefore = user->getCoins();
    TestTransformation* machine = loadTransformation();
    ASSERT_FALSE(machine->IsRefused());
    const std::int64_t bet = machine->data()->GetTotalBet();
    // Seven bonus reels start the round; the single name fills all sixteen reels of the next
    // scripted spin with losses.
    scriptGrids({bonusOn(firstReels(7)), {"loss"}});
    machine->SpinButtonAction();
    ASSERT_TRUE(untilIdle(machine));
    // The fixture pays from five symbols up, so seven match id 3 (4 + 3), index 2: three bets.
    const std::int64_t prize = bet * kPrizeMultipliers[2];
    EXPECT_EQ(user->getCoins(), coinsBefore - bet + prize);
    EXPECT_EQ(user->getBonusRounds(), 1);
    user->SaveOffsetsForceFully();
    manager()->SaveModifiedUserData();
    ASSERT_TRUE(waitFor([] { return !manager()->isSaving(); }));
    // Copied before the reset, so the comparison needs nothing from the old user.
    const long long coins = user->getCoins();
    testing_support::ScreenStackScope::reset();
    testing_support::PlayerRecordServer::resetManager();
    oxb::User* fresh = loadRecord();
    EXPECT_EQ(fresh->getCoins(), coins);
    EXPECT_EQ(fresh->getBonusRounds(), 1);
}

}  // namespace
}  // namespace machines_test
