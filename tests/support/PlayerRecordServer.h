#pragma once

// The real local server as the player record's home, for tests that run whole frames through the
// director: the record's calls pointed at it, a stored game id, the record loaded from it as the
// loading sequence does, and frames pumped until the record's saves have their answers.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/scene/Director.h"
#include "game/state/User.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"

namespace testing_support {

class PlayerRecordServer {
public:
    static kestrane::KEUserDataManager* manager() { return kestrane::KEUserDataManager::GetInstance(); }

    // The server up and the record's calls pointed at it, for a game id the server made, whose key
    // the documents hold as the game keeps it.
    bool start() {
        if (!server.start()) {
            return false;
        }
        lumora::ServerAddresses::setGameServerBase(server.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        lumora::LMRUserDefaults::standardUserDefaults()->setString(server.newPlayerOfTheGame(), "KE_ID_KEY");
        resetManager();
        return true;
    }
    // The manager of a new run.
    static void resetManager() {
        manager()->Reset();
        manager()->setPreFix("glh_");
    }
    // Before the test's teardown: the answers still on their way are taken while the record lives.
    void finish() {
        waitFor([] { return !manager()->isSaving(); });
        lumora::ServerAddresses::Reset();
    }

    // Whole frames, with the workers' replies let in, until the condition holds.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            engine::Director::instance().drawFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The player's record as the loading sequence makes it: loaded from the server (a new player
    // has none there), then saved whole by the first save.
    oxb::User* loadRecord() {
        auto* user = new oxb::User();
        manager()->setKEUserObject(user);
        user->release();
        const std::string loaded = std::string(lumora::KESequenceController::ProcessCompletedEvent()) + ":" +
                                   kestrane::KEParallelLoadingEvents::LoadUserData();
        const int before = log_.count(loaded);
        manager()->GetUserDataFromServer();
        EXPECT_TRUE(waitFor([&] { return log_.count(loaded) == before + 1; })) << "record loaded";
        user->InitUserData();
        EXPECT_TRUE(waitFor([] { return !manager()->isSaving(); })) << "first save";
        return user;
    }

    LocalGameServer server;

private:
    NotificationLog log_{{lumora::KESequenceController::ProcessCompletedEvent()}};
};

}  // namespace testing_support
