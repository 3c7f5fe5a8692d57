// Purchase results and offer-wall points as the HUD receives them by notification, wherever the
// player is: what is credited, what the outcome steering and the purchase memory become, which
// popups go and which one confirms.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "app/desktop/DesktopTapjoyManager.h"
#include "game/offers/DailyBonusScreen.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/shell/base/PopUp.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppEvents.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/OpenedScreens.h"

namespace {

using kestrane::KECoinPackageVO;
using kestrane::KEInAppEvents;
using testing_support::HUDTest;

constexpr const char* kRigRow = R"([{"machineName":"CREATION","rigPosition":1,"numSpins":12},)"
                                R"({"machineName":"CREATION","rigPosition":3,"numSpins":40}])";

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

// A pack as the store posts it; bundle JSON empty for none.
KECoinPackageVO* pack(const std::string& id, float price, int value, const std::string& category,
                      const std::string& bundle = "") {
    auto* vo = new KECoinPackageVO(id, price, value, category);
    if (!bundle.empty()) {
        vo->setResultBundle(dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(bundle)));
    }
    return vo;  // a pack belongs to the frame it is made in
}

class PurchaseResultsTest : public HUDTest {
protected:
    void SetUp() override {
        HUDTest::SetUp();
        testing_support::setHUDSheet("superChargedReels", kRigRow);
        hud();  // the observers come with the HUD
        opened_.clear();
    }
    std::vector<std::string> confirmations() const {
        return opened_.startingWith("PurchaseConfirmationScreen");
    }
    // Posted as the store does and delivered at the start of the next frame.
    static void post(const std::string& name, engine::Object* object) {
        centre()->postNotification(name, object);
        frames(1);
    }

    testing_support::OpenedScreens opened_;
};

TEST_F(PurchaseResultsTest, AValidatedPurchaseCreditsTheServersFiguresOrThePacks) {
    struct Case {
        const char* name;
        std::function<KECoinPackageVO*()> pack;  // made in its turn: the frames drain the pool
        long long coins;
        int tokens;
        std::string confirmation;
        bool dailyBonus;
    };
    const Case cases[] = {
        {"server's bundle",
         [] { return pack("coins_50k", 5.0f, 50000, "coins", R"({"coins":"55000","tokens":"2"})"); }, 55000,
         2, "PurchaseConfirmationScreen 55000 2 50 coins_50k", false},
        {"tokens without bundle",
         [] { return pack("tokens_25", 2.0f, 25, KECoinPackageVO::kTokensCategory); }, 0, 25,
         "PurchaseConfirmationScreen 0 25 20 tokens_25", false},
        {"bundle without coins", [] { return pack("coins_5k", 1.0f, 5000, "coins", R"({"tokens":"9"})"); },
         5000, 0, "PurchaseConfirmationScreen 5000 0 10 coins_5k", false},
        {"coins without tokens", [] { return pack("coins_7k", 1.0f, 7000, "coins", R"({"coins":"7500"})"); },
         7500, 0, "PurchaseConfirmationScreen 7500 0 10 coins_7k", false},
        {"paid daily bonus", [] { return pack("dailyscratchers", 3.0f, 0, "bonus"); }, 0, 0,
         "PurchaseConfirmationScreen 0 0 30 dailyscratchers", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScreenStackScope::reset();
        opened_.clear();
        removeHUDPlayerAndReinstall();
        testing_support::setHUDSheet("superChargedReels", kRigRow);
        // Store purchases and in-game items weigh differently, so the two show apart.
        testing_support::setHUDSheet(
            "userSegmentation", R"([{"userAction":"montization_on_coins","monetization_factor":1},)"
                                R"({"userAction":"montization_ingame_item","monetization_factor":100}])");
        hud();
        user_->AddCoins(10000 - user_->getCoins());
        const int tokensBefore = user_->getTokens();
        const float inAppBefore = user_->getMonetizationFactor();
        oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        state->setGlobalTouchState(false);  // the cart switches touches off when it buys
        state->setDailyBonusActive(false);
        state->setDailyBonusInSync(true);  // the bought game asks the server nothing
        post(KEInAppEvents::PurchaseValidatingCompleted(), c.pack());

        EXPECT_TRUE(state->getGlobalTouchState());
        EXPECT_EQ(user_->getCoins(), 10000 + c.coins);
        EXPECT_EQ(user_->getTokens(), tokensBefore + c.tokens);
        EXPECT_EQ(confirmations(), std::vector<std::string>{c.confirmation});
        int boughtGames = 0;
        for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
            const auto* game = dynamic_cast<const oxb::DailyBonusScreen*>(stack()->GetScreenAt(i));
            boughtGames += game != nullptr && game->isBought() ? 1 : 0;
        }
        EXPECT_EQ(boughtGames, c.dailyBonus ? 1 : 0);
        EXPECT_EQ(state->getDailyBonusActive(), c.dailyBonus);
        EXPECT_EQ(user_->getdailyBonusIsPurchased(), c.dailyBonus);
        // The paid bonus is an in-game purchase.
        EXPECT_FLOAT_EQ(user_->getMonetizationFactor() - inAppBefore,
                        (c.dailyBonus ? 100.0f : 1.0f) * c.pack()->getPrice());
        EXPECT_EQ(user_->getLastPurchasedCoins(), c.coins);
        // The balance after the purchase, its coins counted once.
        EXPECT_EQ(user_->getCoinBalanceAtPurchaseTime(), 10000 + c.coins);
        EXPECT_EQ(user_->getRigModeActive(), "onPurchase");
        EXPECT_EQ(state->getActiveRigType(), oxb::GameUtils::RigOnPurchase);
        EXPECT_EQ(user_->getRiggedSpinsLeft(), 12);
    }
}

TEST_F(PurchaseResultsTest, TheBalanceAtPurchaseHoldsTheWholeSixtyFourBitBalance) {
    const long long balance = 5'000'000'000LL;  // past the 32-bit range
    user_->AddCoins(balance - user_->getCoins());
    post(KEInAppEvents::PurchaseValidatingCompleted(), pack("coins_5k", 1.0f, 5000, "coins"));
    EXPECT_EQ(user_->getCoinBalanceAtPurchaseTime(), balance + 5000);
}

TEST_F(PurchaseResultsTest, WithoutTheRigRowTheRiggedSpinsStayAsTheyWere) {
    testing_support::setHUDSheet("superChargedReels",
                                 R"([{"machineName":"CREATION","rigPosition":3,"numSpins":40}])");
    user_->setRiggedSpinsLeft(4);
    post(KEInAppEvents::PurchaseValidatingCompleted(), pack("coins_5k", 1.0f, 5000, "coins"));
    EXPECT_EQ(user_->getRigModeActive(), "onPurchase");
    EXPECT_EQ(oxb::GameUtils::GetInstance()->getActiveRigType(), oxb::GameUtils::RigOnPurchase);
    EXPECT_EQ(user_->getRiggedSpinsLeft(), 4);
    EXPECT_EQ(confirmations().size(), 1u);
}

// A popup with only the shared frame, such as the store or an offer over the machine.
class FramePopUp : public oxb::PopUp {
public:
    void LoadContent() override {
        PopUp::LoadContent();
        RevealScreen();
    }
};

TEST_F(PurchaseResultsTest, APurchaseClosesEveryPopupAboveTheMachineAndConfirms) {
    push(new testing_support::HUDHostScreen());
    for (int i = 0; i < 3; ++i) {
        push(new FramePopUp());
    }
    frames(2);
    post(KEInAppEvents::PurchaseValidatingCompleted(), pack("coins_5k", 1.0f, 5000, "coins"));
    frames(2);  // the three leave at the stack's next update
    EXPECT_EQ(testing_support::stackedScreenNames(),
              (std::vector<std::string>{"HUDHostScreen", "PurchaseConfirmationScreen"}));
}

TEST_F(PurchaseResultsTest, ANoticeFromAWorkerThreadActsAtTheNextFrame) {
    KECoinPackageVO* bought = pack("coins_5k", 1.0f, 5000, "coins");
    bought->retain();  // the worker hands its reference to the queue
    const long long before = user_->getCoins();
    std::thread worker([bought] {
        centre()->postNotification(KEInAppEvents::PurchaseValidatingCompleted(), bought);
        bought->release();
    });
    worker.join();
    EXPECT_EQ(user_->getCoins(), before);
    EXPECT_TRUE(confirmations().empty());
    frames(1);
    EXPECT_EQ(user_->getCoins(), before + 5000);
    EXPECT_EQ(confirmations().size(), 1u);
}

TEST_F(PurchaseResultsTest, AHUDThatWentHearsNoMoreResults) {
    oxb::HUD::DropInstanceForTesting();
    const long long coins = user_->getCoins();
    post(KEInAppEvents::PurchaseValidatingCompleted(), pack("coins_5k", 1.0f, 5000, "coins"));
    post("TAPJOY_RESPONSE_RECEIVED", engine::String::create("120"));
    post(KEInAppEvents::PurchaseCancelled(), pack("coins_5k", 1.0f, 5000, "coins"));
    EXPECT_EQ(user_->getCoins(), coins);
    EXPECT_TRUE(opened_.all().empty());
    // A new HUD registers again, once.
    hud();
    post(KEInAppEvents::PurchaseValidatingCompleted(), pack("coins_5k", 1.0f, 5000, "coins"));
    EXPECT_EQ(user_->getCoins(), coins + 5000);
    EXPECT_EQ(confirmations().size(), 1u);
}

TEST_F(PurchaseResultsTest, AFailedValidationOnlyReportsTheIdAndACancelOpensTheSurvey) {
    testing_support::NotificationLog reports({kestrane::KEInhouseErrorEvents::AddToQueue()});
    kestrane::KEUserDataManager::GetInstance()->setPreFix("glh_");
    kestrane::KEUserDataManager::GetInstance()->SetFacebookID("1234");
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    const long long coins = user_->getCoins();
    const int tokens = user_->getTokens();
    state->setGlobalTouchState(false);
    post(KEInAppEvents::PurchaseValidatingFailed(),
         pack("coins_5k", 1.0f, 5000, "coins", R"({"coins":"9"})"));
    frames(1);  // the report arrives at the start of a frame
    EXPECT_TRUE(state->getGlobalTouchState());
    EXPECT_EQ(user_->getCoins(), coins);
    EXPECT_EQ(user_->getTokens(), tokens);
    ASSERT_EQ(reports.entries().size(), 1u);
    EXPECT_NE(reports.entries()[0].find("Purchase validation failed:"), std::string::npos)
        << reports.entries()[0];
    EXPECT_NE(reports.entries()[0].find("glh_1234"), std::string::npos) << reports.entries()[0];
    EXPECT_TRUE(testing_support::stackedScreenNames().empty());

    state->setGlobalTouchState(false);
    post(KEInAppEvents::PurchaseCancelled(), pack("coins_5k", 1.0f, 5000, "coins"));
    EXPECT_TRUE(state->getGlobalTouchState());
    EXPECT_EQ(user_->getCoins(), coins);
    EXPECT_EQ(testing_support::stackedScreenNames(), std::vector<std::string>{"GLHSurveyPopUp"});
    EXPECT_TRUE(confirmations().empty());
}

TEST_F(PurchaseResultsTest, OfferWallPointsConfirmOnlyAWholeNumberInTheIntRange) {
    struct Case {
        const char* text;
        std::vector<std::string> confirmed;
    };
    const Case cases[] = {
        {"120", {"PurchaseConfirmationScreen 120 0 0 TAPJOY"}},
        {"2147483647", {"PurchaseConfirmationScreen 2147483647 0 0 TAPJOY"}},
        {"abc", {}},
        {"0", {}},
        {"-5", {}},
        {"99999999999", {}},
        {"2147483648", {}},
        {"12abc", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        opened_.clear();
        testing_support::ScreenStackScope::reset();
        const long long coins = user_->getCoins();
        post("TAPJOY_RESPONSE_RECEIVED", engine::String::create(c.text));
        EXPECT_EQ(confirmations(), c.confirmed);
        // The confirmation credits what it shows, once; the HUD nothing.
        EXPECT_EQ(user_->getCoins(), coins + (c.confirmed.empty() ? 0 : std::stoll(c.text)));
        // The points confirmed are spent, so the wall does not report them again.
        std::vector<std::string> spent;
        for (const desktop::RecordedCall& call : desktop::DesktopTapjoyManager::calls()) {
            if (call.method == "SpendTapPoints")
                spent.push_back("PurchaseConfirmationScreen " + call.texts.at(0) + " 0 0 TAPJOY");
        }
        EXPECT_EQ(spent, c.confirmed);
        desktop::DesktopTapjoyManager::reset();
    }
}

TEST_F(PurchaseResultsTest, AgainstTheServerTheStatsSaveGoesBeforeTheStatsLoadAndBeforeAPurchasesSave) {
    testing_support::LocalGameServer server;
    ASSERT_TRUE(server.start());
    lumora::ServerAddresses::setGameServerBase(server.baseUrl());
    lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
    lumora::LMRUserDefaults::standardUserDefaults()->setString(server.newPlayerOfTheGame(), "KE_ID_KEY");
    kestrane::KEUserDataManager* data = kestrane::KEUserDataManager::GetInstance();
    user_->retain();  // the manager lets the record go when it starts again
    data->Reset();
    data->setKEUserObject(user_);
    user_->release();
    // A returning player's record, as the loading sequence sets it up.
    user_->InitWithDictionary(
        testing_support::parseObject(R"({"firstName":"Ann","blobVersion":10,"coins":800})"));
    user_->InitUserData();
    // Two local saves since the offsets went: the popup's load sends them.
    user_->AddCoins(100);
    user_->SaveUserDataToLocal();
    user_->SaveUserDataToLocal();

    hud()->OnStatsButtonClick();
    EXPECT_TRUE(testing_support::pumpFramesUntil([&] {
        return server.requests("User.setData").size() == 1 &&
               server.requests("User.setOffsetData").size() == 1 && !data->isSaving();
    }));
    post(KEInAppEvents::PurchaseValidatingCompleted(), pack("coins_5k", 1.0f, 5000, "coins"));
    EXPECT_TRUE(testing_support::pumpFramesUntil(
        [&] { return server.requests("User.setData").size() == 3 && !data->isSaving(); }));
    std::vector<std::string> order;
    for (const Json::Value& request : server.requests()) {
        const std::string method = request.get("method", "").asString();
        if (method == "User.setData" || method == "User.setOffsetData") {
            order.push_back(method);
        }
    }
    // The stats button's changed values, the popup's offsets, then the purchase's two saves (the
    // monetization's and the record's own), both with the credited balance.
    EXPECT_EQ(order, (std::vector<std::string>{"User.setData", "User.setOffsetData", "User.setData",
                                               "User.setData"}));
    const Json::Value saves = server.paramsOf("User.setData");
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(saves[0].toStyledString().find("5900"), std::string::npos);
    EXPECT_NE(saves[1].toStyledString().find("5900"), std::string::npos) << saves[1].toStyledString();
    testing_support::pumpFramesFor(30);  // replies still on their way reach this test's record
}

}  // namespace
