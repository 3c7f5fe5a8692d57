// Buying a pack end to end on loopback: the store manager and the purchase controller over the
// sandbox store, the real local server validating the receipts, and the HUD crediting the outcome.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "LMREngine/InApp/InAppAdapter.h"
#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "app/desktop/DesktopInAppBilling.h"
#include "app/desktop/DesktopJavaPart.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Base64.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppEvents.h"
#include "studio/services/store/KEInAppManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"

namespace {

using desktop::DesktopInAppBilling;
using kestrane::KECoinPackageVO;
using kestrane::KEInAppEvents;
using kestrane::KEInAppManager;
using lumora::InAppHelper;
using Outcome = DesktopInAppBilling::Outcome;

constexpr const char* kGooglePlayMethod = "InappPurchase.validateGPInAppPurchase";
constexpr const char* kAmazonMethod = "InappPurchase.validateAmazonInAppPurchase";

// The store rows of the server's own data that these tests buy.
constexpr const char* kPacks = R"([
 {"id":"coins_1","title":"20,000 Coins","price":1.99,"value":20000,"isOffer":0,"analyticsPrice":1.99,
  "analyticsName":"coins_1","category":"coins","tokens":0,"bundle":{}},
 {"id":"tokens_2","title":"15 Tokens","price":4.99,"value":15,"isOffer":0,"analyticsPrice":4.99,
  "analyticsName":"tokens_2","category":"zephTokens","tokens":15},
 {"id":"dailyscratchers","title":"Daily Bonus Boost","price":2.99,"value":1,"isOffer":0,
  "analyticsPrice":2.99,"analyticsName":"dailyscratchers","category":"dailyscratchers","tokens":0,
  "bundle":{}}])";

std::string catalogue(const std::string& package) {
    return R"({"products":[{"productId":")" + package +
           R"(.coins_1","title":"20,000 Coins","price":"1.99",)"
           R"("currency":"USD","description":"coins"},{"productId":")" +
           package +
           R"(.tokens_2","title":"15 Tokens","price":"4.99","currency":"USD","description":"tokens"},)"
           R"({"productId":")" +
           package +
           R"(.dailyscratchers","title":"Daily Bonus Boost","price":"2.99","currency":"USD",)"
           R"("description":"daily bonus"}]})";
}

class StorePurchaseTest : public testing_support::HUDTest {
protected:
    void SetUp() override {
        HUDTest::SetUp();
        ASSERT_TRUE(server_.running());
        lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        player_ = server_.newPlayerOfTheGame();
        usePlayer(player_);
        testing_support::setHUDSheet("inAppPurchase", kPacks);
        DesktopInAppBilling::setReceiptKeyFile(server_.receiptKeyFile());
        hud();  // the purchase results' observers
    }
    void TearDown() override {
        testing_support::pumpFramesFor(30);  // replies on their way reach this test
        KEInAppManager::DropInstanceForTesting();
        InAppHelper::DropInstanceForTesting();
        lumora::NetworkSettings::setMillisecondsPerSecond(1000);
        HUDTest::TearDown();
    }

    // The player id the user-data manager reads from the settings.
    void usePlayer(const std::string& id) {
        lumora::LMRUserDefaults::standardUserDefaults()->setString(id, "KE_ID_KEY");
        kestrane::KEUserDataManager* data = kestrane::KEUserDataManager::GetInstance();
        user_->retain();  // the manager lets the record go when it starts again
        data->Reset();
        data->setKEUserObject(user_);
        user_->release();
    }
    // The loading's store steps and a lobby load, for a store of the platform.
    void openStore(int platform = KEInAppManager::PlatformGooglePlay) {
        const std::string package =
            platform == KEInAppManager::PlatformAmazon ? "com.kestrane.glimmerhall" : "com.kestrane";
        DesktopInAppBilling::setAmazonApp(platform == KEInAppManager::PlatformAmazon);
        DesktopInAppBilling::setCatalogueText(catalogue(package));
        manager()->Initialize(platform, package, 1, 1);
        testing_support::NotificationLog loaded(
            {InAppHelper::kProductsLoaded, InAppHelper::kProductsLoadFailed});
        manager()->LoadProducts();
        ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return !loaded.entries().empty(); }));
        ASSERT_EQ(loaded.entries(), std::vector<std::string>{InAppHelper::kProductsLoaded});
        lobbyLoad();
    }
    static void lobbyLoad() {
        manager()->ValidatePendingTransaction();
        deliver();
    }
    // A frame's deliveries without drawing (a forked run has no GL threads).
    static void deliver(int count = 1) {
        for (int i = 0; i < count; ++i) {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
            engine::AutoreleasePool::instance().drain();
        }
    }
    static KEInAppManager* manager() { return KEInAppManager::GetInstance(); }
    static InAppHelper* helper() { return InAppHelper::GetInstance(); }

    // Buys the table's pack (or the copy made of it) and runs frames until the purchase ended.
    void buy(KECoinPackageVO* pack) {
        oxb::GameUtils::GetInstance()->setGlobalTouchState(false);
        manager()->BuyProduct(pack);
        settle();
    }
    // The same for a validation whose answer the server holds back past the time-out: the 45 s pass
    // in 0.45 s while it is out. Every other request keeps whole seconds, which no answer of the
    // local server outlasts however loaded the machine.
    void buyPastTheTimeOut(KECoinPackageVO* pack) {
        lumora::NetworkSettings::setMillisecondsPerSecond(10);
        buy(pack);
        lumora::NetworkSettings::setMillisecondsPerSecond(1000);
    }
    KECoinPackageVO* tablePack(const std::string& id) { return manager()->GetInAppVOWithOutPackName(id); }
    // A start of the game for the player: a fresh record read from the server and set up.
    void startAs(const std::string& player) {
        lumora::LMRUserDefaults::standardUserDefaults()->setString(player, "KE_ID_KEY");
        kestrane::KEUserDataManager* data = kestrane::KEUserDataManager::GetInstance();
        data->Reset();
        auto* user = new oxb::User();
        data->setKEUserObject(user);
        user->release();
        // The record's own step: the reward points a purchase sent complete a loading step too
        // when their reply comes late, and a record set up before its data came starts from nothing.
        testing_support::NotificationLog loaded({lumora::KESequenceController::ProcessCompletedEvent()});
        const std::string recordLoaded = lumora::KESequenceController::ProcessCompletedEvent() + ":" +
                                         kestrane::KEParallelLoadingEvents::LoadUserData();
        data->GetUserDataFromServer();
        ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return loaded.count(recordLoaded) > 0; }, 30000));
        user->InitUserData();
        ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return !data->isSaving(); }, 30000));
    }
    // The attribute of the player's record on the server, as its text.
    std::string serverAttribute(const std::string& player, const char* name) const {
        Json::Value params(Json::arrayValue);
        params.append(player);  // without a social-network id, the bare game id
        const Json::Value attribute = server_.call("User.getData", params)["result"]["data"][name];
        return attribute.isMember("N") ? attribute["N"].asString() : attribute["S"].asString();
    }
    // Until touches are back and no validation is out.
    void settle() {
        ASSERT_TRUE(testing_support::pumpFramesUntil([] {
            return oxb::GameUtils::GetInstance()->getGlobalTouchState() && !helper()->isValidating() &&
                   helper()->state() == InAppHelper::Idle;
        }));
        deliver(2);
    }
    std::size_t pending() const { return helper()->getPendingTransactions()->count(); }
    // The params object of the n-th recorded validation, its keys in the order they were sent.
    engine::Dictionary* sentRequest(const char* method, std::size_t n = 0) const {
        const Json::Value requests = server_.requests(method);
        if (requests.size() <= n)
            return nullptr;
        auto* body = dynamic_cast<engine::Dictionary*>(
            lumora::LMRJSONParser::ParseData(requests[int(n)]["body"].asString()));
        auto* params = body ? dynamic_cast<engine::Array*>(body->objectForKey("params")) : nullptr;
        return params && params->count() == 3 ? dynamic_cast<engine::Dictionary*>(params->objectAt(1))
                                              : nullptr;
    }
    static std::string text(engine::Dictionary* dictionary, const char* key) {
        const auto* value =
            dictionary ? dynamic_cast<engine::String*>(dictionary->objectForKey(key)) : nullptr;
        return value ? value->text() : std::string("<none>");
    }

    testing_support::LocalGameServer server_;
    std::string player_;  // the guest the server made for the test
};

TEST_F(StorePurchaseTest, TheValidationRequestIsWhatEachStoreSends) {
    struct Case {
        int platform;
        const char* method;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {KEInAppManager::PlatformGooglePlay,
         kGooglePlayMethod,
         {"isLive", "itemId", "itemValue", "kontagentKey", "kontagentABUserKey", "userIdForKontagentABUser",
          "userIdForKontagent", "kontagentTestMode", "transactionID", "responseData", "signature",
          "localCurrency", "localPrice", "tier", "bundle"}},
        {KEInAppManager::PlatformAmazon,
         kAmazonMethod,
         {"isLive", "itemId", "itemValue", "kontagentKey", "kontagentABUserKey", "userIdForKontagentABUser",
          "userIdForKontagent", "kontagentTestMode", "transactionID", "purchaseToken", "responseData",
          "amazonUserId", "localCurrency", "localPrice", "tier", "bundle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        KEInAppManager::DropInstanceForTesting();
        InAppHelper::DropInstanceForTesting();
        openStore(c.platform);
        const long long coins = user_->getCoins();
        buy(tablePack("coins_1"));
        EXPECT_EQ(user_->getCoins(), coins + 20000);
        engine::Dictionary* request = sentRequest(c.method);
        ASSERT_NE(request, nullptr);
        // The manager writes the keys in the stores' order (the server client sends members in
        // name order).
        manager()->setCurrentInAppVO(tablePack("coins_1"));
        auto* transaction = new lumora::InAppPaymentTransaction();
        manager()->setCurrentTransaction(transaction);
        transaction->release();
        const std::string written = manager()->ValidationRequest();
        manager()->setCurrentInAppVO(nullptr);
        std::vector<std::string> keys;
        const std::regex member(R"re("([A-Za-z]+)":)re");
        for (auto it = std::sregex_iterator(written.begin(), written.end(), member);
             it != std::sregex_iterator(); ++it) {
            keys.push_back((*it)[1]);
        }
        EXPECT_EQ(keys, c.keys) << written;
        EXPECT_EQ(server_.paramsOf(c.method)[0][0].asString(), player_);
        EXPECT_EQ(text(request, "itemId"), "coins_1");
        EXPECT_EQ(text(request, "tier"), "tier0");
        EXPECT_EQ(lumora::LMRJSONParser::GetJsonString(request->objectForKey("bundle")), "{}");
        const Json::Value sent = server_.paramsOf(c.method)[0][1];
        EXPECT_TRUE(sent["isLive"].isBool() && sent["isLive"].asBool());
        EXPECT_TRUE(sent["kontagentTestMode"].isBool() && !sent["kontagentTestMode"].asBool());
        EXPECT_EQ(sent["itemValue"].asInt(), 20000);
        EXPECT_NEAR(sent["localPrice"].asDouble(), 1.99, 1e-6);
        EXPECT_EQ(sent["localCurrency"].asString(), "USD");
        // Padded standard base64: of the purchase data on Google Play, of the signature on Amazon.
        const std::string responseData = sent["responseData"].asString();
        EXPECT_EQ(responseData.size() % 4, 0u);
        const std::optional<std::string> decoded = engine::base64Decode(responseData);
        ASSERT_TRUE(decoded.has_value());
        if (c.platform == KEInAppManager::PlatformGooglePlay) {
            EXPECT_EQ(engine::base64Encode(*decoded), responseData);
            EXPECT_NE(decoded->find("\"orderId\":\"" + sent["transactionID"].asString() + "\""),
                      std::string::npos);
        } else {
            EXPECT_NE(sent["purchaseToken"].asString().find(sent["transactionID"].asString()),
                      std::string::npos);
            EXPECT_EQ(sent["amazonUserId"].asString(), "amzn1.account.sandbox");
        }
        EXPECT_TRUE(DesktopInAppBilling::unconsumedOrders().empty());
        server_.clearRequests();
    }
}

TEST_F(StorePurchaseTest, EachReplyCreditsConsumesOrQueuesThePurchase) {
    struct Case {
        const char* name;
        const char* fault;  // on the validation method; null for none
        Outcome outcome;
        long long credited;
        bool consumed;
        std::size_t queued;
        const char* event;
    };
    const std::vector<Case> cases = {
        {"success", nullptr, Outcome::Success, 20000, true, 0, "KEInAppEvents::PurchaseValidatingCompleted"},
        {"refused: a receipt the store did not sign", nullptr, Outcome::BadSignature, 0, true, 0,
         "KEInAppEvents::PurchaseValidatingFailed"},
        {"a reply without data", "missingData", Outcome::Success, 0, false, 1,
         "KEInAppEvents::PurchaseValidatingFailed"},
        {"an error reply", "error", Outcome::Success, 0, false, 1, "KEInAppEvents::PurchaseValidatingFailed"},
        {"past the time-out", "delay", Outcome::Success, 0, false, 1,
         "KEInAppEvents::PurchaseValidatingFailed"},
        {"a dropped connection", "drop", Outcome::Success, 0, false, 1,
         "KEInAppEvents::PurchaseValidatingFailed"},
        {"cancelled in the store", nullptr, Outcome::Cancel, 0, true, 0, "KEInAppEvents::PurchaseCancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KEInAppManager::DropInstanceForTesting();
        InAppHelper::DropInstanceForTesting();
        openStore();
        server_.clearFaults();
        if (c.fault != nullptr) {
            Json::Value extra(Json::objectValue);
            extra["delayMs"] = 1500;
            server_.addFault(kGooglePlayMethod, c.fault, 1, extra);
        }
        DesktopInAppBilling::scriptOutcomes({c.outcome});
        testing_support::NotificationLog events({KEInAppEvents::PurchaseValidatingCompleted(),
                                                 KEInAppEvents::PurchaseValidatingFailed(),
                                                 KEInAppEvents::PurchaseCancelled()});
        const long long coins = user_->getCoins();
        if (c.fault != nullptr && std::string(c.fault) == "delay") {
            buyPastTheTimeOut(tablePack("coins_1"));
        } else {
            buy(tablePack("coins_1"));
        }
        EXPECT_EQ(user_->getCoins(), coins + c.credited);
        EXPECT_EQ(DesktopInAppBilling::unconsumedOrders().empty(), c.consumed);
        EXPECT_EQ(pending(), c.queued);
        ASSERT_EQ(events.entries().size(), 1u);
        EXPECT_EQ(events.entries()[0].rfind(c.event, 0), 0u) << events.entries()[0];
        // What waits is validated at the next lobby load, and credited then, once.
        server_.clearFaults();
        lobbyLoad();
        settle();
        lobbyLoad();
        settle();
        EXPECT_EQ(user_->getCoins(), coins + (c.queued > 0 ? 20000 : c.credited));
        EXPECT_TRUE(DesktopInAppBilling::unconsumedOrders().empty() || c.outcome == Outcome::Cancel);
        EXPECT_EQ(pending(), 0u);
    }
}

TEST_F(StorePurchaseTest, AReplyLostOnTheWayIsCreditedOnceAtALaterLobbyLoad) {
    openStore();
    // The server validates and stores the order, but its reply comes after the client gave up.
    Json::Value extra(Json::objectValue);
    extra["delayMs"] = 1500;
    server_.addFault(kGooglePlayMethod, "delay", 1, extra);
    const long long coins = user_->getCoins();
    buyPastTheTimeOut(tablePack("coins_1"));
    EXPECT_EQ(user_->getCoins(), coins);
    ASSERT_EQ(pending(), 1u);
    ASSERT_TRUE(
        testing_support::pumpFramesUntil([&] { return server_.requests(kGooglePlayMethod).size() == 1; }));
    testing_support::pumpFramesFor(1200);  // the late reply arrives and is ignored
    lobbyLoad();
    settle();
    EXPECT_EQ(user_->getCoins(), coins + 20000);
    EXPECT_TRUE(DesktopInAppBilling::unconsumedOrders().empty());
    // Both validations sent the same order and the same bundle.
    ASSERT_EQ(server_.requests(kGooglePlayMethod).size(), 2u);
    EXPECT_EQ(server_.paramsOf(kGooglePlayMethod)[0], server_.paramsOf(kGooglePlayMethod)[1]);
    lobbyLoad();
    settle();
    EXPECT_EQ(user_->getCoins(), coins + 20000);
}

TEST_F(StorePurchaseTest, AReceiptReportedTwiceIsCreditedOnce) {
    openStore();
    DesktopInAppBilling::scriptOutcomes({Outcome::DuplicateReceipt});
    const long long coins = user_->getCoins();
    buy(tablePack("coins_1"));
    for (int load = 0; load < 3; ++load) {
        lobbyLoad();
        settle();
    }
    EXPECT_EQ(user_->getCoins(), coins + 20000);
    EXPECT_EQ(server_.requests(kGooglePlayMethod).size(), 1u);
    EXPECT_EQ(pending(), 0u);
}

TEST_F(StorePurchaseTest, AnOrderTheServerAlreadyAnsweredIsConsumedWithoutASecondCredit) {
    openStore();
    const long long coins = user_->getCoins();
    buy(tablePack("coins_1"));
    ASSERT_EQ(user_->getCoins(), coins + 20000);
    // The same order again (a store reporting a consumed purchase once more): the server answers
    // with its stored success, and the game does not credit it again.
    const Json::Value first = server_.paramsOf(kGooglePlayMethod)[0];
    lumora::InAppAdapter::OnGooglePlayReceipt("com.kestrane.coins_1",
                                              *engine::base64Decode(first[1]["responseData"].asString()),
                                              first[1]["signature"].asString(), "");
    deliver(2);
    lobbyLoad();
    settle();
    EXPECT_EQ(server_.requests(kGooglePlayMethod).size(), 2u);
    EXPECT_EQ(user_->getCoins(), coins + 20000);
    // Another player sending that receipt, with their own game id and key, is refused.
    const std::string otherPlayer = server_.newPlayer();
    const Json::Value other = server_.call(kGooglePlayMethod, [&] {
        Json::Value params = first;
        params[0] = otherPlayer;
        return params;
    }());
    EXPECT_EQ(other["result"]["data"]["status"].asString(), "fail");
}

TEST_F(StorePurchaseTest, AnOfferClaimingTenTimesThePackIsCreditedTheServersAmount) {
    openStore();
    KECoinPackageVO* copy = tablePack("coins_1")->DeepCopy();
    copy->setValue(200000);
    copy->getBundle()->setObject(lumora::LMRString::createWithRawString("200000"), "coins");
    copy->getBundle()->setObject(lumora::LMRString::createWithRawString("0"), "tokens");
    copy->getBundle()->setObject(lumora::LMRString::createWithBool(true), "isOffer");
    copy->getBundle()->setObject(lumora::LMRString::createWithRawString("HH_"), "offerName");
    const long long coins = user_->getCoins();
    buy(copy);
    EXPECT_EQ(user_->getCoins(), coins + 20000);
    EXPECT_EQ(server_.paramsOf(kGooglePlayMethod)[0][1]["bundle"]["coins"].asString(), "200000");
    // A token pack credits tokens, from the server's row.
    const long long tokens = user_->getTokens();
    buy(tablePack("tokens_2"));
    EXPECT_EQ(user_->getTokens(), tokens + 15);
}

TEST_F(StorePurchaseTest, AGameKilledBetweenReceiptAndReplyCreditsOnceWithTheSameBundleWhenStartedAgain) {
    Json::Value extra(Json::objectValue);
    extra["delayMs"] = 1500;
    server_.addFault(kGooglePlayMethod, "delay", 1, extra);
    const long long coins = user_->getCoins();
    const pid_t child = fork();
    if (child == 0) {
        // The first run: its own Java part thread, a purchase of a marked copy, and no reply yet.
        auto javaPart = desktop::installDesktopJavaPart();
        DesktopInAppBilling::setReceiptKeyFile(server_.receiptKeyFile());
        openStore();
        KECoinPackageVO* copy = tablePack("coins_1")->DeepCopy();
        copy->getBundle()->setObject(lumora::LMRString::createWithRawString("HH_"), "offerName");
        manager()->BuyProduct(copy);
        for (;;) {
            deliver();
            usleep(1000);
        }
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(
        testing_support::pumpFramesUntil([&] { return server_.requests(kGooglePlayMethod).size() == 1; }));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(DesktopInAppBilling::unconsumedOrders().size(), 1u);

    // The second run on the same documents: the store reports the paid purchase again.
    lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    usePlayer(player_);
    testing_support::pumpFramesFor(1600);  // the first run's validation is done on the server
    openStore();
    settle();
    EXPECT_EQ(user_->getCoins(), coins + 20000);
    EXPECT_TRUE(DesktopInAppBilling::unconsumedOrders().empty());
    ASSERT_EQ(server_.requests(kGooglePlayMethod).size(), 2u);
    const Json::Value sent = server_.paramsOf(kGooglePlayMethod);
    EXPECT_EQ(sent[0][1]["bundle"], sent[1][1]["bundle"]);
    EXPECT_EQ(sent[1][1]["bundle"]["offerName"].asString(), "HH_");
    lobbyLoad();
    settle();
    EXPECT_EQ(user_->getCoins(), coins + 20000);
}

// The server credits a validated order to its record; a reply the game never saw leaves that
// credit in the record the next start reads, and the validation then repeated must not add it again.
TEST_F(StorePurchaseTest, AValidatedOrderCountsOnceWhicheverSideSawTheReply) {
    struct Case {
        const char* name;
        const char* fault;  // on the first validation; "" for none
    };
    const Case cases[] = {
        {"every reply arrives", ""},
        {"the reply lost after the server credited", "dropReply"},
        {"the connection dropped before the server ran", "drop"},
    };
    user_->retain();  // the fixture's record comes back at the end
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string player = server_.newPlayerOfTheGame();
        startAs(player);
        openStore();
        if (*c.fault != '\0') {
            server_.addFault(kGooglePlayMethod, c.fault);
        }
        buy(tablePack("coins_1"));

        // The next start: the record read again, then the store's waiting receipt.
        KEInAppManager::DropInstanceForTesting();
        startAs(player);
        openStore();
        settle();
        oxb::User* user = oxb::User::GetInstance();
        ASSERT_NE(user, nullptr);
        user->SaveOffsetsForceFully();
        kestrane::KEUserDataManager::GetInstance()->SaveModifiedUserData();
        ASSERT_TRUE(testing_support::pumpFramesUntil(
            [] { return !kestrane::KEUserDataManager::GetInstance()->isSaving(); }, 30000));
        EXPECT_EQ(user->getCoins(), 20000);
        EXPECT_EQ(serverAttribute(player, "coins"), "20000");
        EXPECT_TRUE(DesktopInAppBilling::unconsumedOrders().empty());
        EXPECT_EQ(pending(), 0u);
    }
    player_ = server_.newPlayerOfTheGame();
    usePlayer(player_);
    user_->release();
}

// A bought daily-bonus game is a paid prize: a session that ends before its Collect, whichever
// reply or save it lost, leaves the bought game offered at the next start.
TEST_F(StorePurchaseTest, ABoughtDailyBonusGameLeftBeforeCollectIsOfferedAtTheNextStart) {
    struct Case {
        const char* name;
        const char* target;  // of the fault in the session that buys; "" for none
        const char* fault;
    };
    const Case cases[] = {
        {"every reply arrives", "", ""},
        {"the validation's reply lost after the server credited", kGooglePlayMethod, "dropReply"},
        {"the record's saves lost", "User.setData", "drop"},
    };
    // The server's interval between free games.
    testing_support::setHUDSheet("mobileDefaults",
                                 R"([{"id":1,"xpFactor":10,"levelUpBetLimit":250000,"giftingActive":true,)"
                                 R"("krcEnabled":true,"krcpointsPerDollar":10,"dailyBonusTime":86400}])");
    user_->retain();  // the fixture's record comes back at the end
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string player = server_.newPlayerOfTheGame();
        startAs(player);
        openStore();
        oxb::GameUtils::GetInstance()->setDailyBonusActive(false);  // the free game was played
        if (*c.target != '\0') {
            server_.addFault(c.target, c.fault, 50);
        }
        buy(tablePack("dailyscratchers"));
        testing_support::pumpFramesFor(200);
        server_.clearFaults();

        // The next start, with the store's waiting receipt validated as the lobby does.
        KEInAppManager::DropInstanceForTesting();
        oxb::GameUtils::GetInstance()->setDailyBonusActive(false);
        startAs(player);
        openStore();
        settle();
        oxb::User* user = oxb::User::GetInstance();
        ASSERT_NE(user, nullptr);
        user->GetDailyBonusTimeRemaining();
        ASSERT_TRUE(testing_support::pumpFramesUntil(
            [] { return oxb::GameUtils::GetInstance()->getDailyBonusInSync(); }));
        EXPECT_TRUE(user->getdailyBonusIsPurchased());
        EXPECT_TRUE(oxb::GameUtils::GetInstance()->getDailyBonusActive());
        EXPECT_EQ(serverAttribute(player, "dailyBonusIsPurchased_"), "true");
        EXPECT_TRUE(DesktopInAppBilling::unconsumedOrders().empty());
        EXPECT_EQ(pending(), 0u);
        lumora::EngineUtils::GetInstance()->screenManager->RemoveAllScreens();
        testing_support::pumpFramesFor(2);
    }
    player_ = server_.newPlayerOfTheGame();
    usePlayer(player_);
    user_->release();
}

// A validation that found the server down is tried again in the same session as soon as the
// connection is back, not at the next lobby load or start.
TEST_F(StorePurchaseTest, AReceiptThatWaitedThroughAnOutageIsValidatedWhenTheConnectionReturns) {
    openStore();
    const long long coins = user_->getCoins();
    ASSERT_EQ(server_.stop(), 0);
    buy(tablePack("coins_1"));
    EXPECT_EQ(user_->getCoins(), coins);
    ASSERT_EQ(pending(), 1u);

    ASSERT_TRUE(server_.start());
    lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
    lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        kestrane::KENetworkEvents::NetworkConnectionGain(), nullptr);
    deliver();
    settle();
    EXPECT_EQ(user_->getCoins(), coins + 20000);
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(server_.requests(kGooglePlayMethod).size(), 1u);
}

}  // namespace
