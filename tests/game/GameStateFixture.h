#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "app/desktop/DesktopFacebookManager.h"
#include "engine/platform/Clock.h"
#include "game/analytics/AnalyticManager.h"
#include "game/competition/RuvirozuvJackpotManager.h"
#include "game/competition/TournamentsManager.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "studio/services/downloads/DownloadManager.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/support/AnalyticsRecording.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/JsonTestHelpers.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"

namespace testing_support {

// A fresh game state for each test: empty stored settings in a temp documents folder, the sheets of
// the "content" fixture in the game-data manager, no record, a frozen clock and every stand-in
// service back at its start.
class GameStateTest : public DesktopFilesTest {
protected:
    static constexpr long long kNow = 1700000000;  // seconds since 1970

    void SetUp() override {
        DesktopFilesTest::SetUp();
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        resetServices();
        analytics().emplace();
        setContent(fixtureText("gamedata/content.json"));
    }
    void TearDown() override {
        // Whatever a test left posted is delivered to its own objects, not to the next test's.
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        analytics().reset();
        resetServices();
        DesktopFilesTest::TearDown();
    }

    static std::string fixtureText(const std::string& name) {
        std::ifstream in(std::string(GLH_FIXTURES_DIR) + "/" + name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static engine::Dictionary* parseObject(const std::string& text) {
        return testing_support::parseObject(text);
    }
    static std::string json(const engine::Object* object) { return testing_support::json(object); }

public:
    // What the analytics clients received during the test.
    static std::optional<AnalyticsRecording>& analytics() {
        static std::optional<AnalyticsRecording> recording;
        return recording;
    }

protected:
    // The start of a frame: the notifications posted so far are delivered.
    static void deliver() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    }

    // Replaces the game data (the sheets); GameData keeps the "mobileDefaults" it read when made.
    static void setContent(const std::string& text) {
        kestrane::KEGameDataManager::GetInstance()->setGameData(parseObject(text));
    }
    // Removes one sheet from the current game data, or replaces it with the given JSON.
    static void setSheet(const std::string& name, const std::string& sheetJson = "") {
        engine::Dictionary* content = kestrane::KEGameDataManager::GetInstance()->getGameData();
        content->setObject(sheetJson.empty() ? nullptr : lumora::LMRJSONParser::ParseData(sheetJson), name);
    }
    // A new GameData, which reads "mobileDefaults" afresh.
    static oxb::GameData* freshGameData() {
        oxb::GameData::DropInstanceForTesting();
        return oxb::GameData::GetInstance();
    }

private:
    static void resetServices() {
        oxb::GameData::DropInstanceForTesting();
        kestrane::KEGameDataManager::GetInstance()->Reset();
        kestrane::KEUserDataManager::GetInstance()->Reset();
        kestrane::KEGenericUtils::GetInstance()->Reset();
        kestrane::KEFacebookAdapter::GetInstance()->Reset();
        kestrane::KestraneRewardsClubManager::GetInstance()->Reset();
        kestrane::DownloadManager::GetInstance()->StopAndForget();
        oxb::GameUtils::DropInstanceForTesting();
        oxb::AnalyticManager::ResetForTesting();
        oxb::RuvirozuvJackpotManager::GetInstance()->ResetForTesting();
        oxb::HUD::DropInstanceForTesting();
        kestrane::LTEventManager::GetInstance()->Reset();
        oxb::TournamentsManager::GetInstance()->Reset();
        kestrane::KELoadingStub::GetInstance()->Reset();
        kestrane::KEInhouseErrorTracker::GetInstance()->ResetIdentities();
        lumora::LMRLoadingScreen::GetInstance()->Reset();
        lumora::ServerAddresses::Reset();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    }
};

// A game state talking to the real local server: the JSON-RPC client points at it and the
// user-data manager holds a game id the server made, whose key the documents keep, so calls that
// name the player are taken.
class GameServerTest : public GameStateTest {
protected:
    // The social-network id the test's player is linked to; none for a guest.
    virtual std::string socialId() const { return std::string(); }

    void SetUp() override {
        GameStateTest::SetUp();
        lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        gameId_ = server_.newPlayerOfTheGame(socialId());
        // The local social network signs its login tokens with the key this server checks.
        desktop::DesktopFacebookManager::setTokenKeyFile(server_.socialKeyFile());
        server_.clearRequests();  // the tests count the game's own calls
        lumora::LMRUserDefaults::standardUserDefaults()->setString(gameId_, "KE_ID_KEY");
        kestrane::KEUserDataManager::GetInstance()->Reset();
    }
    void TearDown() override {
        // Replies still on their way are taken by this test's objects.
        pumpFramesFor(30);
        desktop::DesktopFacebookManager::setTokenKeyFile(std::string());
        GameStateTest::TearDown();
    }

    // Frames until the condition holds; a test failure when it does not within the time.
    static void pumpUntil(const std::function<bool()>& done, const char* what, int timeoutMs = 10000) {
        EXPECT_TRUE(testing_support::pumpFramesUntil(done, timeoutMs)) << what;
    }
    static void pumpFor(int milliseconds) { testing_support::pumpFramesFor(milliseconds); }

    // The item (second parameter, in attribute form) of each recorded "User.setData", oldest first.
    Json::Value savedItems() const {
        Json::Value items(Json::arrayValue);
        for (const Json::Value& params : server_.paramsOf("User.setData")) {
            Json::Value item = params[1];
            if (item.isString()) {
                Json::Value parsed;
                Json::Reader().parse(item.asString(), parsed);
                item = parsed;
            }
            items.append(item);
        }
        return items;
    }

    LocalGameServer server_;
    std::string gameId_;
};

}  // namespace testing_support
