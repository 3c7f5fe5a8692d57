// The game machine's coins against the real local server: after seeded spins and a forced offset
// save the server's record holds the local coins and experience, and the offsets it was sent add
// up to the change.
#include "tests/machines/GameMachineTestSupport.h"

#include <chrono>
#include <thread>

#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"

namespace machines_test {
namespace {

class GameMachineServerTest : public GameMachineTest {
protected:
    void SetUp() override {
        GameMachineTest::SetUp();
        ASSERT_TRUE(server_.start());
        lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        lumora::LMRUserDefaults::standardUserDefaults()->setString("1001", "KE_ID_KEY");
        manager()->Reset();
        manager()->setPreFix("glh_");
    }
    void TearDown() override {
        waitFor([] { return !manager()->isSaving(); });
        GameMachineTest::TearDown();
        lumora::ServerAddresses::Reset();
    }
    static kestrane::KEUserDataManager* manager() { return kestrane::KEUserDataManager::GetInstance(); }

    // Whole frames, with the workers' replies let in, until the condition holds.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A new player's record as the loading sequence makes it: loaded (the server has none), then
    // saved whole by the migration.
    oxb::User* loadRecord() {
        auto* user = new oxb::User();
        manager()->setKEUserObject(user);
        user->release();
        const std::string loaded =
            std::string(lumora::KESequenceController::ProcessCompletedEvent()) + ":" +
            kestrane::KEParallelLoadingEvents::LoadUserData();
        const int before = log_.count(loaded);
        manager()->GetUserDataFromServer();
        EXPECT_TRUE(waitFor([&] { return log_.count(loaded) == before + 1; })) << "record loaded";
        user->InitUserData();
        EXPECT_TRUE(waitFor([] { return !manager()->isSaving(); })) << "migration saved";
        return user;
    }

    testing_support::LocalGameServer server_;
    testing_support::NotificationLog log_{{lumora::KESequenceController::ProcessCompletedEvent()}};
};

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
    manager()->Reset();
    oxb::User* fresh = loadRecord();
    EXPECT_EQ(fresh->getCoins(), coins);
    EXPECT_EQ(fresh->getXP(), xp);
}

}  // namespace
}  // namespace machines_test
