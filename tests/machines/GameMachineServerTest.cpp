// The game machine's coins against the real local server: after seeded spins and a forced offset
// save the server's record holds the local coins and experience, and the offsets it was sent add
// up to the change.
#include "tests/machines/GameMachineServerSupport.h"

namespace machines_test {
namespace {

TEST_F(GameMachineServerTest, TheServerHoldsTheCoinsAndExperienceOfSeededSpins) {
    oxb::User* user = loadRecord();
    // A balance for every spin, known to the server before the machine opens.
    user->AddCoins(100000);
    user->SaveOffsetsForceFully();
    ASSERT_TRUE(waitFor([] { return !manager()->isSaving(); }));
    const long long coinsBefore = user->getCoins();
    const long long xpBefore = user->getXP();
    server_.clearRequests();
    TestMachine* machine = load();
    ASSERT_FALSE(machine->IsRefused());
    machine->data()->ForceSetCurrentBet(5);
    // Seeded spins, each stopped quickly; the balance is large enough for all of them.
    for (int spin = 0; spin < 40; ++spin) {
        machine->SpinButtonAction();
        machine->SpinButtonAction();
        ASSERT_TRUE(runUntilIdle(machine)) << spin;
    }
    machine->CreditPendingWinnings();
    user->SaveOffsetsForceFully();
    ASSERT_TRUE(waitFor([] { return !manager()->isSaving(); }));
    const long long coins = user->getCoins();
    const long long xp = user->getXP();
    EXPECT_NE(coins, coinsBefore);
    EXPECT_GT(xp, xpBefore);
    long long coinOffsets = 0;
    long long xpOffsets = 0;
    for (const Json::Value& params : server_.paramsOf("User.setOffsetData")) {
        coinOffsets += std::stoll(params[1]["coins"]["Value"]["N"].asString());
        xpOffsets += std::stoll(params[1]["xp"]["Value"]["N"].asString());
    }
    EXPECT_EQ(coinOffsets, coins - coinsBefore);
    EXPECT_EQ(xpOffsets, xp - xpBefore);
    // The record as the server gives it back to a new run.
    testing_support::ScreenStackScope::reset();
    testing_support::PlayerRecordServer::resetManager();
    oxb::User* fresh = loadRecord();
    EXPECT_EQ(fresh->getCoins(), coins);
    EXPECT_EQ(fresh->getXP(), xp);
}

}  // namespace
}  // namespace machines_test
