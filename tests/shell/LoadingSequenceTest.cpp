// The start-up loading behind the first loading screen, against the real local server: the steps'
// requests in order, the bar's progress, the hand-over to the launching screen, the retry popup,
// maintenance left through background and foreground, the absence that decides between resuming
// and reloading, and the screen's meter, flame, labels and support link.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/CallerCookie.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopFacebookManager.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Clock.h"
#include "game/loading/KELoadingScreen.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/state/GameData.h"
#include "game/state/User.h"
#include "studio/services/downloads/SlotEngineAssetManager.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "tests/support/ClubTestSupport.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using desktop::DesktopDeviceUtils;
using kestrane::KELoadingEvents;
using kestrane::KELoadingScreen;
using kestrane::KELoadingStub;
using testing_support::LocalGameServer;
using testing_support::NotificationLog;

const std::string kServerData = GLH_FIXTURES_DIR "/../../server/data";

// The screen to show after loading: counts how often it was laid out.
class LaunchScreen : public lumora::LMRGameScreen {
public:
    void LoadContent() override { ++loads; }
    int loads = 0;
};

class LoadingSequenceTest : public testing_support::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        lumora::KESequenceController::PurgeKESequenceController();
        DesktopDeviceUtils::setGameVersion("2.5");
        kestrane::KEUserDataManager* userData = kestrane::KEUserDataManager::GetInstance();
        userData->setPreFix("glh_");
        auto* record = new oxb::User();
        userData->setKEUserObject(record);
        record->release();
        KELoadingScreen::Install();
        stub()->SetDeploymentMode(kestrane::kKEDeploymentMode_PRODUCTION);
    }
    void TearDown() override {
        engine::Clock::useSystemTime();
        lumora::KESequenceController::PurgeKESequenceController();
        ShellTest::TearDown();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(nullptr);
        launch_->release();
        if (!dataDir_.empty())
            fs::remove_all(dataDir_);
    }
    static KELoadingStub* stub() { return KELoadingStub::GetInstance(); }

    void useServer(const LocalGameServer& server) {
        lumora::ServerAddresses::setGameServerBase(server.baseUrl());
        testing_support::useClubOf(server);
        desktop::DesktopFacebookManager::setTokenKeyFile(server.socialKeyFile());
    }
    // A data folder of the server's own files with this game configuration.
    std::string dataFolder(const std::string& gameConfig) {
        dataDir_ = testing_support::makeUniqueTempFolder("loading-data");
        fs::copy(kServerData, dataDir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ofstream(dataDir_ + "/gameConfig.json") << gameConfig;
        return dataDir_;
    }
    // Frames until the condition holds, at most a few seconds of real time (the server answers on
    // its own threads).
    static bool framesUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    KELoadingScreen* loadingScreen() const {
        for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
            if (auto* screen = dynamic_cast<KELoadingScreen*>(stack()->GetScreenAt(i)))
                return screen;
        }
        return nullptr;
    }
    bool launched() const { return testing_support::isStacked(launch_); }
    // The loading steps' calls, in order: without the first save of a new record and the daily-bonus
    // time asked after loading, which run beside the steps.
    static std::vector<std::string> methodsOf(const LocalGameServer& server) {
        std::vector<std::string> methods;
        for (const Json::Value& request : server.requests()) {
            const std::string method = request["method"].asString();
            if (!method.empty() && method != "User.setData" && method != "User.getDailyBonusTime") {
                methods.push_back(method);
            }
        }
        return methods;
    }

    LaunchScreen* launch_ = new LaunchScreen();
    std::string dataDir_;
};

// A fresh install: every server step in order with its parameters' JSON types, the bar's progress
// texts, the player id stored, and the launching screen shown once, after the bar passed 100.
TEST_F(LoadingSequenceTest, AFreshInstallLoadsEverythingInOrderAndHandsOverOnce) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    useServer(server);
    NotificationLog bar({KELoadingEvents::UpdateLoadingBar()});
    stub()->LoadGame(launch_);
    ASSERT_TRUE(framesUntil([&] { return launched(); })) << testing::PrintToString(methodsOf(server));
    EXPECT_EQ(launch_->loads, 1);
    // The closing step's "popup" events, then the new player offers asked for once, and their
    // resources; and, as the loading completes, the tournament tile's summary.
    kestrane::LTEventManager* events = kestrane::LTEventManager::GetInstance();
    ASSERT_TRUE(framesUntil(
        [&] { return server.requests("TimeEventData.getEvents").size() == 2 && !events->isDownloading(); }));
    std::vector<std::string> methods = methodsOf(server);
    const auto summary = std::find(methods.begin(), methods.end(), "Tournaments.getLobbyData");
    ASSERT_NE(summary, methods.end());
    methods.erase(summary);
    EXPECT_EQ(methods,
              (std::vector<std::string>{"User.getGameId", "GameData.getGameConfig", "User.setRewardPoints",
                                        "GameData.getGameData", "User.getServerTime", "User.getData",
                                        "GameData.getMachineConfig", "TimeEventData.getEvents",
                                        "TimeEventData.getEvents"}));
    EXPECT_EQ(server.paramsOf("User.setRewardPoints")[0][1].asString(), "0");
    const Json::Value machineParams = server.paramsOf("GameData.getMachineConfig")[0];
    ASSERT_EQ(machineParams.size(), 6u);  // five texts and the closing null
    EXPECT_EQ(machineParams[0].asString(), "960x640");
    EXPECT_TRUE(machineParams[5].isNull());

    const std::vector<std::string>& progress = bar.entries();
    ASSERT_GE(progress.size(), 3u);
    const std::string name = KELoadingEvents::UpdateLoadingBar() + ":";
    EXPECT_EQ(progress[0], name + "0.0144928");  // (1/23 + 0 + 0) / 3: the social queue still there
    EXPECT_EQ(progress[1], name + "0.362319");   // (2/23 + 0 + 1) / 3: removed, it counts whole
    EXPECT_EQ(progress[progress.size() - 2], name + "0.652174");
    EXPECT_EQ(progress.back(), name + "1");
    EXPECT_EQ(progress.size(), 23u);

    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    EXPECT_EQ(settings->getString("USER_ID_KEY"), kestrane::KEUserDataManager::GetInstance()->GetUserId());
    EXPECT_FALSE(settings->getString("USER_ID_KEY").empty());
    EXPECT_TRUE(stub()->GetGameLoadingCompleted());
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getLoadingCompleteOnce());
    EXPECT_FALSE(oxb::GameUtils::GetInstance()->getLoadingInProgress());
    EXPECT_EQ(events->requestedTypes(), (std::vector<std::string>{"popup", "newplayeroffer"}));
    // Later calls hand nothing over again.
    stub()->LoadingUpdateCompleted();
    frames(80);
    EXPECT_EQ(launch_->loads, 1);
    EXPECT_EQ(stack()->GetScreenCount(), 1u);
    // Once a loading completed, each background saves the record locally.
    settings->RemoveObjectForKey("USER_LOCAL_DATA_KEY");
    stub()->ApplicationDidEnterBackground();
    EXPECT_TRUE(settings->haveString("USER_LOCAL_DATA_KEY"));
    stub()->ApplicationWillEnterForeground();
}

// A step that fails three times asks for the retry popup once; closing the popup starts the same
// step again and loading completes.
TEST_F(LoadingSequenceTest, AStepPastItsStartLimitOffersTheRetryPopupWhoseClosingRetriesIt) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    useServer(server);
    server.addFault("GameData.getGameData", "error", 3);
    NotificationLog failed({KELoadingEvents::LoadingFailedPleaseRerty()});
    stub()->LoadGame(launch_);
    ASSERT_TRUE(framesUntil([&] { return !failed.entries().empty(); }));
    EXPECT_EQ(failed.entries(), std::vector<std::string>{KELoadingEvents::LoadingFailedPleaseRerty() + ":" +
                                                         KELoadingEvents::BasicLoading()});
    frames(2);
    auto* popup = dynamic_cast<oxb::NoNetworkScreen*>(stack()->GetScreenAt(stack()->GetScreenCount() - 1));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(server.requests("GameData.getGameData").size(), 3u);
    frames(40);
    EXPECT_EQ(server.requests("GameData.getGameData").size(), 3u);  // nothing until the player retries
    popup->ClosePopUp();
    ASSERT_TRUE(framesUntil([&] { return launched(); }));
    EXPECT_EQ(server.requests("GameData.getGameData").size(), 4u);
    EXPECT_EQ(failed.entries().size(), 1u);
}

// Maintenance holds loading at the configuration with the alert up; background and foreground give
// up the stuck queues, dismiss the alert and reload, and with the maintenance lifted on the server
// the reload completes.
TEST_F(LoadingSequenceTest, MaintenanceHoldsLoadingUntilForegroundReloadsItsQueuesAway) {
    LocalGameServer server(
        dataFolder("{\"forceUpdate\":false,\"config\":{\"isMaintenance\":true,\"maintenanceTitle\":\"Down\","
                   "\"maintenaceMessage\":\"Back soon\"}}"));
    ASSERT_TRUE(server.start());
    useServer(server);
    NotificationLog reloads({KELoadingEvents::GameReloading(), KELoadingEvents::GameResuming()});
    stub()->LoadGame(launch_);
    ASSERT_TRUE(framesUntil([&] { return server.requests("GameData.getGameConfig").size() == 1; }));
    frames(120);
    EXPECT_EQ(methodsOf(server), (std::vector<std::string>{"User.getGameId", "GameData.getGameConfig"}));
    bool alerted = false;
    for (const DesktopDeviceUtils::Call& call : DesktopDeviceUtils::calls()) {
        alerted =
            alerted || (call.texts.size() >= 2 && call.texts[0] == "Down" && call.texts[1] == "Back soon");
    }
    EXPECT_TRUE(alerted);
    EXPECT_FALSE(launched());

    stub()->ApplicationDidEnterBackground();
    stub()->ApplicationWillEnterForeground();
    EXPECT_FALSE(lumora::KESequenceController::GetInstance()->HaveSequence(KELoadingEvents::BasicLoading()));
    EXPECT_FALSE(kestrane::KEGameDataManager::GetInstance()->isMaintenance());
    EXPECT_EQ(DesktopDeviceUtils::calls().back().method, "HideAlertView");
    frames(1);
    EXPECT_EQ(reloads.entries(), std::vector<std::string>{KELoadingEvents::GameReloading()});

    std::ofstream(dataDir_ + "/gameConfig.json") << "{\"forceUpdate\":false,\"config\":{}}";
    server.reloadData();
    stub()->ReloadWith(launch_);
    ASSERT_TRUE(framesUntil([&] { return launched(); }));
    EXPECT_EQ(server.requests("GameData.getGameConfig").size(), 2u);
    EXPECT_EQ(launch_->loads, 1);
}

// The social sub-sequence and the rewards club by the player's state: who syncs the guest record
// with the social account, which club starts (and resets its points), the reasons a club is not
// started, and the player id stored at the end.
TEST_F(LoadingSequenceTest, TheSocialAndRewardsClubStepsFollowThePlayersSession) {
    using Login = desktop::DesktopFacebookManager::Login;
    using Session = desktop::DesktopFacebookManager::Session;
    struct Case {
        const char* name;
        bool storedId;
        bool cachedToken;
        bool loggedIn;
        Login login;
        bool email;
        bool krcEnabled;
        std::size_t syncs;
        std::size_t unsets;
        std::vector<std::string> krcFailures;
        bool socialIdStored;
        // A returning player's game id and key were made by an earlier server whose state is gone:
        // the first sync is refused, the game asks for a game id again and syncs once more.
        bool keyOfAnEarlierServer = false;
    };
    const std::string notFb = KELoadingEvents::KRCInitFailed() + ":Not an FB User";
    const std::string noEmail = KELoadingEvents::KRCInitFailed() + ":No email permision for the FB user";
    // clang-format off
    const Case cases[] = {
        // name                                id     token  login  answer            email  club   sync unset failures   social id
        {"fresh install with a token",        false, true,  false, Login::Succeeds, true,  true,  0,   0,    {notFb},   false},
        {"returning, token, login",           true,  true,  false, Login::Succeeds, true,  true,  1,   1,    {},        true},
        {"returning, open login, no e-mail",  true,  false, true,  Login::Succeeds, false, true,  1,   0,    {noEmail}, true},
        {"returning, token, login refused",   true,  true,  false, Login::Fails,     true,  true,  0,   0,    {notFb},   false},
        {"returning without a session",       true,  false, false, Login::Succeeds, true,  true,  0,   0,    {notFb},   false},
        {"club off",                          true,  true,  false, Login::Succeeds, true,  false, 1,   0,    {},        true},
        {"returning to a server begun anew",  true,  true,  false, Login::Succeeds, true,  true,  2,   1,    {},        true,
         true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalGameServer server(dataFolder(std::string("{\"forceUpdate\":false,\"config\":{\"krcEnabled\":") +
                                          (c.krcEnabled ? "true" : "false") + "}}"));
        ASSERT_TRUE(server.start());
        useServer(server);
        lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
        settings->RemoveObjectForKey("USER_ID_KEY");
        if (c.storedId) {
            settings->setString("1000555", "USER_ID_KEY");
            // The game id and key a returning player's game kept: this server's, or a gone one's.
            if (c.keyOfAnEarlierServer) {
                std::ofstream(engine::DocumentsFolder::path() + "/" + lumora::CallerCookie::kDocument)
                    << R"({"host": "127.0.0.1", "key": ")" << std::string(64, 'a') << R"("})";
                settings->setString("1000999", kestrane::KEUserDataManager::kGameIdKey);
            } else {
                settings->setString(server.newPlayerOfTheGame(), kestrane::KEUserDataManager::kGameIdKey);
            }
        }
        desktop::DesktopFacebookManager::reset();
        desktop::DesktopFacebookManager::setEmailRefused(!c.email);
        desktop::DesktopFacebookManager::setSession(c.loggedIn      ? Session::Open
                                                    : c.cachedToken ? Session::CachedToken
                                                                    : Session::None);
        desktop::DesktopFacebookManager::scriptLogin(c.login);
        testing_support::setSocialProfile({"2000777", "Ada", "Lane", "ada", "female", "ada@example.com"});
        kestrane::KEUserDataManager::GetInstance()->Reset();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(new oxb::User());
        kestrane::KEUserDataManager::GetInstance()->getKEUserObject()->release();
        oxb::GameUtils::DropInstanceForTesting();
        kestrane::KestraneRewardsClubManager::GetInstance()->Reset();
        stub()->Reset();
        KELoadingScreen::Install();
        stub()->SetDeploymentMode(kestrane::kKEDeploymentMode_PRODUCTION);
        NotificationLog krc({KELoadingEvents::KRCInitFailed()});
        testing_support::CallJournal::Clear();
        auto* launch = new LaunchScreen();
        stub()->LoadGame(launch);
        ASSERT_TRUE(framesUntil([&] { return testing_support::isStacked(launch); }));
        EXPECT_EQ(server.requests("Device.syncToFacebook").size(), c.syncs);
        if (c.keyOfAnEarlierServer) {
            const Json::Value syncs = server.paramsOf("Device.syncToFacebook");
            ASSERT_EQ(syncs.size(), 2u);
            EXPECT_EQ(syncs[0][0].asString(), "1000999");
            EXPECT_EQ(syncs[1][0].asString(), settings->getString(kestrane::KEUserDataManager::kGameIdKey));
            EXPECT_NE(syncs[1][0].asString(), "1000999");
        }
        EXPECT_EQ(server.requests("User.unsetRewardPoints").size(), c.unsets);
        EXPECT_EQ(krc.entries(), c.krcFailures);
        EXPECT_EQ(settings->getString("USER_ID_KEY") == "2000777", c.socialIdStored);
        // The club starts for the signed-in player: a new member, written with the profile's names.
        const Json::Value joins = server.paramsOf("KestraneRewardClub.setKestraneRewards");
        ASSERT_EQ(joins.size(), c.unsets);
        if (!joins.empty()) {
            EXPECT_EQ(joins[0][0]["email"], "2000777");
            EXPECT_EQ(joins[0][0]["firstName"], "Ada");
            EXPECT_EQ(joins[0][0]["lastName"], "Lane");
            EXPECT_EQ(joins[0][0]["gender"], "female");
            EXPECT_EQ(joins[0][0]["kestranePoints"], "0.000000");
            EXPECT_TRUE(kestrane::KestraneRewardsClubManager::GetInstance()->IsKRCInitialized());
        }
        launch->release();
        frames(2);
        lumora::KESequenceController::PurgeKESequenceController();
        stack()->RemoveAllScreens();
        fs::remove_all(dataDir_);
        dataDir_.clear();
    }
}

// Unanswered platform waits end after their bound: a social profile that never comes drops the
// social steps and loading goes on as a guest.
TEST_F(LoadingSequenceTest, AProfileThatNeverComesDropsTheSocialStepsAfterTheBound) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    useServer(server);
    lumora::LMRUserDefaults::standardUserDefaults()->setString("1000555", "USER_ID_KEY");
    desktop::DesktopFacebookManager::setSession(desktop::DesktopFacebookManager::Session::CachedToken);
    desktop::DesktopFacebookManager::setProfileAnswered(false);
    stub()->SetWaitTimeoutMilliseconds(2000);
    engine::Clock::setFixedMilliseconds(1800000000000LL);
    stub()->LoadGame(launch_);
    const auto asked = [](const char* method) {
        const auto names = desktop::DesktopFacebookManager::callNames();
        return std::find(names.begin(), names.end(), method) != names.end();
    };
    ASSERT_TRUE(framesUntil([&] { return asked("PopulateUserDetails"); }));
    frames(60);
    EXPECT_FALSE(launched());
    EXPECT_EQ(server.requests("User.getGameId").size(),
              0u);  // the main sequence waits behind the social steps
    engine::Clock::advanceMilliseconds(2000);
    ASSERT_TRUE(framesUntil([&] { return launched(); }));
    EXPECT_EQ(server.requests("Device.syncToFacebook").size(), 0u);
    EXPECT_FALSE(asked("PopulateFriendsDetails"));
}

// A long absence while a loading waits on a held-back answer: the foreground gives up that
// loading's queues, the reload runs its own, and the late answer reaches no given-up step (the old
// screen is gone by then or hands it to the screen whose own call was dropped meanwhile).
TEST_F(LoadingSequenceTest, ALongAbsenceReloadsPastALoadingThatWaitsOnAHeldBackAnswer) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    useServer(server);
    Json::Value delay(Json::objectValue);
    delay["delayMs"] = 1500;
    server.addFault("GameData.getMachineConfig", "delay", 1, delay);
    stub()->LoadGame(launch_);
    ASSERT_TRUE(framesUntil([&] { return server.requests("GameData.getMachineConfig").size() == 1; }));
    frames(5);
    KELoadingScreen* first = loadingScreen();
    ASSERT_NE(first, nullptr);

    NotificationLog reloads({KELoadingEvents::GameReloading()});
    engine::Clock::setFixedMilliseconds(1800000000000LL);
    stub()->ApplicationDidEnterBackground();
    engine::Clock::advanceMilliseconds((KELoadingStub::kLongAbsenceSeconds + 1) * 1000);
    stub()->ApplicationWillEnterForeground();
    lumora::KESequenceController* controller = lumora::KESequenceController::GetInstance();
    for (const std::string& key : {KELoadingEvents::BasicLoading(), KELoadingEvents::FBDataLoading(),
                                   KELoadingEvents::GameSpecificSequence()}) {
        EXPECT_FALSE(controller->HaveSequence(key)) << key;
    }
    frames(1);
    EXPECT_EQ(reloads.entries(), std::vector<std::string>{KELoadingEvents::GameReloading()});
    engine::Clock::useSystemTime();
    stub()->ReloadWith(launch_);
    ASSERT_TRUE(framesUntil([&] { return launched(); }));
    EXPECT_EQ(launch_->loads, 1);
    EXPECT_EQ(server.requests("GameData.getGameConfig").size(), 2u);
    frames(30);
    EXPECT_EQ(stack()->GetScreenCount(), 1u);
}

// The archives packed with the app, in the first loading of a run: a packaged archive newer than
// its recorded version is copied and unpacked and recorded, an older one is not even copied, a
// machine for a later game version is skipped, and without "bonusGames" a machine gives the four
// other kinds of archive; a reload in the same run leaves the step out.
TEST_F(LoadingSequenceTest, PackagedArchivesNewerThanTheRecordedOnesUnpackInTheFirstLoadingOnly) {
    const std::string package = testing_support::makeUniqueTempFolder("loading-package");
    for (const char* name : {"newer", "older", "wild1", "sym1", "future"}) {
        ASSERT_TRUE(
            testing_support::writeZip(package + "/" + name + ".zip", {{std::string(name) + ".txt", name}}));
    }
    std::vector<std::string> folders = engine::FileUtils::assetFolders();
    folders.push_back(package);
    engine::FileUtils::setAssetFolders(folders);
    documents_.write("SlotsAssetVersions.json", R"({"older.zip":3.000000})");
    kestrane::SlotEngineAssetManager::ForgetSharedManagerForTesting();
    oxb::GameData::GetInstance()->StoreMachineConfig(testing_support::parseObject(R"({
        "machines": [
            {"machineName": "NEWER", "machineAssetsName": "m/newer.zip", "bundledMachineAssetsVersion": "2",
             "symbolAssetsName": "m/absent.zip", "bundledSymbolAssetsVersion": "2",
             "wildAnimations": "wilds", "symbolAnimations": "syms", "bonusGames": ""},
            {"machineName": "OLDER", "machineAssetsName": "m/older.zip", "bundledMachineAssetsVersion": "1"},
            {"machineName": "FUTURE", "androidVersion": "9.5", "machineAssetsName": "m/future.zip",
             "bundledMachineAssetsVersion": "1"}],
        "wilds": [{"assetsName": "a/wild1.zip", "bundledAssetsVersion": "1"}],
        "syms": [{"assetsName": "a/sym1.zip", "bundledAssetsVersion": "1.5"}]})"));
    auto* screen = new KELoadingScreen();
    screen->ExtractDefaultMachineAssets(nullptr);
    EXPECT_TRUE(documents_.exists("NEWER/newer.txt"));
    EXPECT_TRUE(documents_.exists("WildAnimation/wild1.txt"));
    EXPECT_TRUE(documents_.exists("SymbolsAndAnimations/sym1.txt"));
    EXPECT_FALSE(documents_.exists("older.zip"));
    EXPECT_FALSE(documents_.exists("OLDER/older.txt"));
    EXPECT_FALSE(documents_.exists("FUTURE"));
    EXPECT_EQ(testing_support::parseObject(documents_.read("SlotsAssetVersions.json"))->count(), 4u);
    screen->release();

    // The same run loads again: the game-specific steps are the configuration and the closing step.
    oxb::GameUtils::GetInstance()->setLoadingCompleteOnce(true);
    stub()->ReloadWith(launch_);
    ASSERT_TRUE(framesUntil([&] { return loadingScreen() != nullptr; }));
    const auto* steps = dynamic_cast<const lumora::KESequencesWrapper*>(
        lumora::KESequenceController::GetInstance()->getProcessDictionary()->objectForKey(
            KELoadingEvents::GameSpecificSequence()));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->ProcessCount(), 2u);
    frames(2);
    fs::remove_all(package);
}

// Offline from the start: nothing is asked of the server; each regained-network report starts the
// connectivity step again, the fourth start offline brings the retry popup, and with the network
// back its closing lets loading run to the end.
TEST_F(LoadingSequenceTest, OfflineFromTheStartAsksNothingUntilTheNetworkIsBack) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    useServer(server);
    DesktopDeviceUtils::setConnected(false);
    kestrane::KENetworkManager::updateStatus();
    NotificationLog failed({KELoadingEvents::LoadingFailedPleaseRerty()});
    stub()->LoadGame(launch_);
    ASSERT_TRUE(framesUntil([&] { return stub()->isWaitingForNetwork(); }));
    for (int attempt = 2; attempt <= 4; ++attempt) {
        SCOPED_TRACE(attempt);
        stub()->CheckForInternetAndUpdateProcess();
        frames(3);
        EXPECT_EQ(failed.entries().size(), attempt == 4 ? 1u : 0u);
    }
    EXPECT_EQ(server.requests().size(), 0u);
    auto* popup = dynamic_cast<oxb::NoNetworkScreen*>(stack()->GetScreenAt(stack()->GetScreenCount() - 1));
    ASSERT_NE(popup, nullptr);
    DesktopDeviceUtils::setConnected(true);
    kestrane::KENetworkManager::updateStatus();
    popup->ClosePopUp();
    ASSERT_TRUE(framesUntil([&] { return launched(); }));
    EXPECT_EQ(methodsOf(server).front(), "User.getGameId");
}

// The support link: a press on either label opens the player's ticket (the player id, else the old
// unique id, else none); a press that ends elsewhere opens nothing; the back key asks to quit.
TEST_F(LoadingSequenceTest, TheSupportLinkOpensTheTicketOfTheBestIdKnown) {
    DesktopDeviceUtils::setConnected(false);
    kestrane::KENetworkManager::updateStatus();
    stub()->LoadGame(launch_);
    // Touches reach the top screen once the transition is gone.
    ASSERT_TRUE(framesUntil(
        [&] { return stack()->GetScreenCount() == 1 && loadingScreen() == stack()->GetScreenAt(0); }));
    frames(2);
    auto tickets = [] {
        std::vector<std::string> opened;
        for (const DesktopDeviceUtils::Call& call : DesktopDeviceUtils::calls()) {
            if (call.method == "ShowSupportTicket")
                opened.push_back(call.texts.at(0));
        }
        return opened;
    };
    const kestrane::KEGenericUtils* utils = kestrane::KEGenericUtils::GetInstance();
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    KELoadingScreen* screen = loadingScreen();
    // Design points, as the screen stack hands them on.
    auto tap = [screen](int x, int y) {
        screen->HandleTouchAtX(x, y);
        screen->HandleTouchEndAtX(x, y);
    };
    tap(330, 40);  // "Contact Support"
    settings->setString("old-42", "GLHuniqueID");
    tap(150, 40);  // "Having Trouble ?"
    kestrane::KEUserDataManager::GetInstance()->SetFacebookID("2000777");
    tap(330, 40);
    screen->HandleTouchAtX(330, 40);
    screen->HandleTouchEndAtX(240, 250);
    EXPECT_EQ(tickets(), (std::vector<std::string>{utils->SupportTicketAddress(""),
                                                   utils->SupportTicketAddress("old-42"),
                                                   utils->SupportTicketAddress("2000777")}));
    const int quits = testing_support::quitAlerts();
    screen->HandleBackButton();
    EXPECT_EQ(testing_support::quitAlerts(), quits + 1);
    DesktopDeviceUtils::setConnected(true);
}

// The parallel variant, which nothing in the game calls: its serial steps, then the six queues
// of its group together, then the closing step; its reports end with "1" and the hand-over works
// as the main variant's.
TEST_F(LoadingSequenceTest, TheParallelVariantLoadsTheSameThroughItsGroup) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    useServer(server);
    lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
    NotificationLog bar({KELoadingEvents::UpdateLoadingBar()});
    stub()->setLaunchingScreen(launch_);
    stub()->BasicParallelLoadingSequences();
    ASSERT_TRUE(framesUntil([&] {
        return !bar.entries().empty() && bar.entries().back() == KELoadingEvents::UpdateLoadingBar() + ":1";
    }));
    std::vector<std::string> methods = methodsOf(server);
    ASSERT_GE(methods.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(methods.begin(), methods.begin() + 2),
              (std::vector<std::string>{"User.getGameId", "GameData.getGameConfig"}));
    std::sort(methods.begin() + 2, methods.end());
    EXPECT_EQ(std::vector<std::string>(methods.begin() + 2, methods.end()),
              (std::vector<std::string>{"GameData.getGameData", "User.getData", "User.getServerTime",
                                        "User.setRewardPoints"}));
    stub()->LoadingUpdateCompleted();
    ASSERT_TRUE(framesUntil([&] { return launched(); }));
    EXPECT_EQ(launch_->loads, 1);
}

// The absence decides: up to 3600 s (and a clock set back) resumes, longer reloads; the record is
// saved locally at a background only once a loading has completed.
TEST_F(LoadingSequenceTest, TheAbsenceDecidesBetweenResumingAndReloading) {
    struct Case {
        std::int64_t awaySeconds;
        const char* expected;
    };
    const Case cases[] = {{3600, "KELoadingEvents::GameResuming"},
                          {3601, "KELoadingEvents::GameReloading"},
                          {-5, "KELoadingEvents::GameResuming"},
                          {0, "KELoadingEvents::GameResuming"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awaySeconds);
        NotificationLog heard({KELoadingEvents::GameReloading(), KELoadingEvents::GameResuming()});
        engine::Clock::setFixedMilliseconds(1800000000000LL);
        stub()->ApplicationDidEnterBackground();
        EXPECT_EQ(stub()->backgroundTime(), 1800000000LL);
        engine::Clock::advanceMilliseconds(c.awaySeconds * 1000);
        stub()->ApplicationWillEnterForeground();
        frames(1);
        EXPECT_EQ(heard.entries(), std::vector<std::string>{c.expected});
    }
    // Nothing was loaded: no local save at those backgrounds.
    EXPECT_FALSE(lumora::LMRUserDefaults::standardUserDefaults()->haveString("USER_LOCAL_DATA_KEY"));
}

// The meter follows a report at half a percent a frame: its crop shows the width of the frame
// before, the flame rides 15 points left of the tip; at 50.5 it holds until the next report.
TEST_F(LoadingSequenceTest, TheMeterClimbsHalfAPercentAFrameToTheReportAndHolds) {
    // No server: the first step waits for the network, so only the test's reports move the bar.
    kestrane::KENetworkManager::Reset();
    DesktopDeviceUtils::setConnected(false);
    kestrane::KENetworkManager::updateStatus();
    stub()->LoadGame(launch_);
    ASSERT_TRUE(
        framesUntil([&] { return loadingScreen() != nullptr && loadingScreen()->meter() != nullptr; }));
    KELoadingScreen* screen = loadingScreen();
    framesUntil([&] { return screen->shownPercent() > 0.0f; });
    const float left = 240.0f - 50.0f;  // the meter: 100 points centred at 240
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        KELoadingEvents::UpdateLoadingBar(), engine::String::create("0.5"));
    frames(1);
    EXPECT_FLOAT_EQ(screen->targetPercent(), 50.0f);
    float shown = screen->shownPercent();
    for (int frame = 1; frame <= 120; ++frame) {
        const float before = shown;
        frames(1);
        shown = screen->shownPercent();
        if (before <= 50.0f) {
            EXPECT_FLOAT_EQ(shown, before + 0.5f) << frame;
            EXPECT_FLOAT_EQ(screen->meter()->GetDrawRect()->width, before) << frame;  // a point per percent
        } else {
            EXPECT_FLOAT_EQ(shown, before) << frame;
        }
        EXPECT_FLOAT_EQ(screen->flame()->GetCenterX(), left + shown - 15.0f) << frame;
    }
    EXPECT_FLOAT_EQ(shown, 50.5f);
    EXPECT_FLOAT_EQ(screen->meter()->GetDrawRect()->width, 50.0f);
    // Drawn: the left half of the meter is orange, the right half is not.
    readBack();
    EXPECT_TRUE(testing_support::rgbNear(designPixel(left + 10, 100), 255, 128, 0, 8))
        << testing_support::describe(designPixel(left + 10, 100));
    EXPECT_FALSE(testing_support::rgbNear(designPixel(left + 80, 100), 255, 128, 0, 40))
        << testing_support::describe(designPixel(left + 80, 100));
    EXPECT_EQ(screen->statusLabel()->getEngineLabel()->string(), "Logging in as Guest");
    DesktopDeviceUtils::setConnected(true);
}

}  // namespace
