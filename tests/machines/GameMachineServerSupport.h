#pragma once
// The game's machines against the real local server: the player-record server's start, the
// record loaded as the loading sequence does, and waits that let the workers' replies in.
#include <functional>

#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/PlayerRecordServer.h"

namespace machines_test {

class GameMachineServerTest : public GameMachineTest {
protected:
    void SetUp() override {
        GameMachineTest::SetUp();
        ASSERT_TRUE(home_.start());
    }
    void TearDown() override {
        home_.finish();
        GameMachineTest::TearDown();
    }
    static kestrane::KEUserDataManager* manager() { return kestrane::KEUserDataManager::GetInstance(); }
    static bool waitFor(const std::function<bool()>& done) {
        return testing_support::PlayerRecordServer::waitFor(done);
    }
    oxb::User* loadRecord() { return home_.loadRecord(); }

    testing_support::PlayerRecordServer home_;
    testing_support::LocalGameServer& server_ = home_.server;
};

}  // namespace machines_test
