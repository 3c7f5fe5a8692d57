// Buying from the offer popups on loopback: each popup's buy button hands the store manager a marked
// copy of its pack, the sandbox store buys it, the real local server validates the receipt and names
// the offer's amounts, and the HUD credits them; the store's own pack keeps no marks. The special
// offer's countdown waits while its purchase is out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "app/desktop/DesktopInAppBilling.h"
#include "app/desktop/DesktopLeanplumManager.h"
#include "engine/platform/Clock.h"
#include "game/offers/DDPopUp.h"
#include "game/offers/NPSPopUp.h"
#include "game/offers/OfferPopUp.h"
#include "game/offers/OutOfCoinsScreen.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/state/GameData.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppManager.h"
#include "tests/shell/LobbyPopUpsSupport.h"
#include "tests/shell/OfferArtSupport.h"
#include "tests/support/AnalyticsRecording.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"

namespace {

using desktop::DesktopInAppBilling;
using kestrane::KECoinPackageVO;
using kestrane::KEInAppManager;
using lumora::InAppHelper;

// The server's own store rows of the packs the offers sell, and their products.
constexpr const char* kPacks = R"([
 {"id":"coins_1","title":"20,000 Coins","price":1.99,"value":20000,"isOffer":0,"analyticsPrice":1.99,
  "analyticsName":"coins_1","category":"coins","tokens":0,"bundle":{}},
 {"id":"coins_2","title":"55,000 Coins","price":4.99,"value":55000,"isOffer":0,"analyticsPrice":4.99,
  "analyticsName":"coins_2","category":"coins","tokens":0,"bundle":{}},
 {"id":"coins_3","title":"120,000 Coins","price":9.99,"value":120000,"isOffer":0,"analyticsPrice":9.99,
  "analyticsName":"coins_3","category":"coins","tokens":0,"bundle":{}}])";
// The product ids are the pack ids behind "com.kestrane.", the prefix SetUp() gives to
// Initialize(). The prices match the sheet's, so coins_3 is 9.99 in both.
constexpr const char* kCatalogue = R"({"products":[
 {"productId":"com.kestrane.coins_1","title":"20,000 Coins","price":"1.99","currency":"USD","description":"c"},
 {"productId":"com.kestrane.coins_2","title":"55,000 Coins","price":"4.99","currency":"USD","description":"c"},
 {"productId":"com.kestrane.coins_3","title":"120,000 Coins","price":"9.99","currency":"USD","description":"c"}]})";
// Seconds, held in 64 bits because the countdown test multiplies it by 1000, giving
// 1,800,000,000,000. The value itself still fits the casts to long where long has 32 bits.
constexpr std::int64_t kNow = 1'800'000'000;

// The server's special offer (its events.json): tier n sells coins_3 for 240,000 + 30,000 n coins
// and 5 + n tokens.
std::string serverSpecialOffer() {
    // The opening piece ends without a comma, since each tier brings its own leading ", ". The
    // offerDuration of 86400 seconds is what the countdown test works its start time back from.
    std::string offer =
        R"({"offerType": 2, "flashSaleResourceName": "special_offer", "offerDuration": 86400,)"
        R"( "textSize": 1.0, "textRed": 1.0, "textGreen": 1.0, "textBlue": 1.0)";
    const char* values[] = {"100% MORE", "125% MORE", "150% MORE", "175% MORE", "200% MORE"};
    // Tier 0 comes out as 240000 coins and 5 tokens, tier 4 as 360000 coins and 9 tokens. The
    // tests below expect tier 0's amounts.
    for (int tier = 0; tier < 5; ++tier) {
        offer += ", \"tier" + std::to_string(tier) +
                 R"(": {"packName": "coins_3", "price": "9.99", "tokenValue": )" + std::to_string(5 + tier) +
                 R"(, "offerValue": ")" + values[tier] + R"(", "oldValue": "120,000", "coinValue": )" +
                 std::to_string(240000 + 30000 * tier) + "}";
    }
    return offer + "}";
}

// Puts the store manager, the sandbox store and the local server behind one player and undoes it
// after each test. The tests share the helpers: arrive() brings an event in and keeps its
// reference, settle() waits a purchase out, and text() reads a pack's bundle.
class OfferPurchaseTest : public testing_support::OfferScreenTest {
protected:
    // The order matters: the server's address and the player's id come first, then the sheets and
    // the catalogue, and only then the manager's Initialize() and LoadProducts(), which need them.
    // A fatal failure here makes gtest skip the test body, but TearDown() still runs.
    void SetUp() override {
        OfferScreenTest::SetUp();
        ASSERT_TRUE(server_.running());
        lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        lumora::LMRUserDefaults::standardUserDefaults()->setString(server_.newPlayerOfTheGame(), "KE_ID_KEY");
        kestrane::KEUserDataManager* data = kestrane::KEUserDataManager::GetInstance();
        // An extra reference for the time between Reset() and setting the user again, so that
        // user_ outlives the manager letting go of its own.
        user_->retain();
        data->Reset();
        data->setKEUserObject(user_);
        user_->release();
        data->SetServerTime(static_cast<double>(kNow));
        testing_support::setHUDSheet("inAppPurchase", kPacks);
        testing_support::setHUDSheet("outOfCoins", R"([
          {"type": "OOC", "pack": "coins_2", "coins": 55000, "tokens": 0, "text": "t", "offer": "o"},
          {"type": "LOC", "pack": "coins_1", "coins": 20000, "tokens": 0, "text": "t", "offer": "o"}])");
        DesktopInAppBilling::setReceiptKeyFile(server_.receiptKeyFile());
        DesktopInAppBilling::setCatalogueText(kCatalogue);
        manager()->Initialize(KEInAppManager::PlatformGooglePlay, "com.kestrane", 1, 1);
        // Listening starts before LoadProducts(), so even an answer given at once is logged.
        // Either outcome ends the wait.
        testing_support::NotificationLog loaded(
            {InAppHelper::kProductsLoaded, InAppHelper::kProductsLoadFailed});
        manager()->LoadProducts();
        ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return !loaded.entries().empty(); }));
        manager()->ValidatePendingTransaction();
        hud();  // the purchase results' observers
        // The art is copied first, the resource folder is then pointed at the copy, and the
        // download comes last, when both are in place.
        const std::string remote = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("RemoteResources");
        testing_support::copyOfferArt("daily_deal", remote);
        desktop::DesktopLeanplumManager::setResourceFolder(remote);
        testing_support::downloadOfferArt();
    }
    // Undoes SetUp() roughly backwards. Frames are pumped while the managers still exist, the
    // store and the offer manager are reset next, then the two instances are dropped so the next
    // test starts with new ones, and the base class finishes.
    void TearDown() override {
        testing_support::pumpFramesFor(30);  // replies on their way reach this test
        // Pairs with the references arrive() collected; they are given up after the frames above,
        // in which late replies may still touch the popups' events.
        for (kestrane::LTEMEventVO* event : events_) {
            event->release();
        }
        DesktopInAppBilling::reset();
        desktop::DesktopLeanplumManager::reset();
        KEInAppManager::DropInstanceForTesting();
        InAppHelper::DropInstanceForTesting();
        OfferScreenTest::TearDown();
    }
    static KEInAppManager* manager() { return KEInAppManager::GetInstance(); }
    // Keeps the event that arriveEvent() returns until TearDown() releases it, so a test can let
    // the same event arrive twice without tracking either object.
    void arrive(const std::string& eventId, const std::string& offer) {
        events_.push_back(testing_support::arriveEvent(eventId, offer));
    }
    // Until touches are back and no validation is out.
    static void settle() {
        // All three conditions must hold in the same frame, as touches alone could be back while
        // the helper is still busy. The ASSERT leaves settle() only: on a timeout the failure is
        // recorded and the caller carries on.
        ASSERT_TRUE(testing_support::pumpFramesUntil([] {
            return oxb::GameUtils::GetInstance()->getGlobalTouchState() &&
                   !InAppHelper::GetInstance()->isValidating() &&
                   InAppHelper::GetInstance()->state() == InAppHelper::Idle;
        }));
    }
    static std::string text(const engine::Dictionary* dictionary, const char* key) {
        const auto* value =
            dictionary ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key)) : nullptr;
        return value ? value->text() : std::string("<none>");
    }

    // A member, so it is running before SetUp() asks for its address and lives on until after
    // TearDown().
    testing_support::LocalGameServer server_;
    std::vector<kestrane::LTEMEventVO*> events_;
};

// Per popup: the copy the store manager buys (its "value", bundle and analytics name), then the
// server's amounts credited by the HUD over a confirmation that replaced the popup. Two starter
// purchases leave the store's own pack as the sheet gave it.
TEST_F(OfferPurchaseTest, EachPopUpBuysAMarkedCopyAndTheHUDCreditsTheServersAmounts) {
    // value, offerName, coins and tokens describe the marked copy handed to the store;
    // creditedCoins and creditedTokens are what the player's balance gains. The two sets are
    // separate because the server decides the credit: in the third row the copy says 50000 and 5,
    // but 20000 and 0 arrive.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        // A factory and not a finished popup, because the popup has to be built after the stack is
        // reset and after the row's event has arrived.
        std::function<oxb::PopUp*()> make;
        const char* pack;
        int value;
        const char* offerName;
        const char* coins;
        const char* tokens;
        long long creditedCoins;
        int creditedTokens;
    };
    const auto starter = [this] {
        arrive("ltem_starter_001",
               R"({"offerType": 1, "npsResourceName": "starter_pack", "npsPackName": "coins_1",)"
               R"( "npsCoinValue": 50000, "npsTokenValue": 5, "npsText": "Welcome!"})");
    };
    // The rows run in this order on one player. The third depends on the first having been bought,
    // so moving or removing a row can change what a later one is credited.
    const Case cases[] = {
        {"starter pack", starter, [] { return new oxb::NPSPopUp(); }, "coins_1", 50000, "STARTER_", "50000",
         "5", 50000, 5},
        {"special offer, tier 0", [this] { arrive("ltem_special_001", serverSpecialOffer()); },
         [] { return new oxb::OfferPopUp(); }, "coins_3", 240000, "LTEM_", "240000", "5", 240000, 5},
        // The player has paid by now: the server credits the pack's own row, not the starter's.
        {"starter pack again", starter, [] { return new oxb::NPSPopUp(); }, "coins_1", 50000, "STARTER_",
         "50000", "5", 20000, 0},
        {"daily deal", [] {},
         [] { return new oxb::DDPopUp("daily_deal", "coins_1", "25000", "0", "More", "Today"); }, "coins_1",
         25000, "DD_", "25000", "0", 25000, 0},
        {"out of coins", [] {}, [] { return new oxb::OutOfCoinsScreen(oxb::OutOfCoinsOffer); }, "coins_2",
         55000, "OOC_", "55000", "0", 55000, 0},
        {"low on coins", [] {}, [] { return new oxb::OutOfCoinsScreen(oxb::LowOnCoinsOffer); }, "coins_1",
         20000, "LOC_", "20000", "0", 20000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the confirmation the previous row left on top, so each row starts from a lone
        // host screen.
        testing_support::ScreenStackScope::reset();
        push(new testing_support::HUDHostScreen());
        // The special offer's start, in seconds, under a key that ends in the event's id. Starting
        // at kNow leaves the whole 86400 seconds, so the offer cannot run out during the purchase.
        lumora::LMRUserDefaults::standardUserDefaults()->setLong(static_cast<long>(kNow),
                                                                 "saleOfferID_ltem_special_001");
        // Must precede make(): NPSPopUp and OfferPopUp are built without arguments and take their
        // pack and amounts from the event that has arrived.
        c.setUp();
        oxb::PopUp* popup = push(c.make());
        // Lets the opening tween finish, with one frame to spare, before the button is looked up
        // and tapped.
        frames(oxb::PopUp::kTweenInUpdates + 1);
        ASSERT_TRUE(testing_support::isStacked(popup));
        oxb::GHButton* buy = nullptr;
        // The popups name their buy buttons differently, so either fragment counts, and the last
        // match wins. The cast is unchecked: entries in these lists have to be GHButtons.
        for (engine::Object* entry : *popup->GetInteractiveList()) {
            auto* button = static_cast<oxb::GHButton*>(entry);
            const std::string& name = button->GetName();
            if (name.find("BuyNow") != std::string::npos || name.find("BuyButton") != std::string::npos) {
                buy = button;
            }
        }
        ASSERT_NE(buy, nullptr);
        // Balances are read just before the tap because earlier rows have already added to them;
        // the checks after settle() compare gains, not totals.
        const long long coins = user_->getCoins();
        const int tokens = user_->getTokens();
        tapAt(buy);
        EXPECT_FALSE(oxb::GameUtils::GetInstance()->getGlobalTouchState());
        // Looked at before settle(), while this purchase is still the manager's current one.
        const KECoinPackageVO* copy = manager()->getCurrentInAppVO();
        ASSERT_NE(copy, nullptr);
        // Compares addresses, not contents: equal fields on the store's own object would still
        // mean that the marks were written into the shared pack.
        EXPECT_NE(copy, manager()->GetInAppVOWithOutPackName(c.pack)) << "the store's own pack was bought";
        EXPECT_EQ(copy->getId(), c.pack);
        EXPECT_EQ(copy->getValue(), c.value);
        EXPECT_EQ(text(copy->getBundle(), "offerName"), c.offerName);
        EXPECT_EQ(text(copy->getBundle(), "coins"), c.coins);
        EXPECT_EQ(text(copy->getBundle(), "tokens"), c.tokens);
        // The expected text comes from createWithBool() itself, so the test does not depend on how
        // a true value is spelled.
        EXPECT_EQ(text(copy->getBundle(), "isOffer"), lumora::LMRString::createWithBool(true)->text());
        // The offer's name goes in front of the pack id, for example "STARTER_coins_1" for the
        // starter pack.
        EXPECT_EQ(copy->getAnalyticsName(), std::string(c.offerName) + c.pack);
        settle();
        EXPECT_EQ(user_->getCoins(), coins + c.creditedCoins);
        EXPECT_EQ(user_->getTokens(), tokens + c.creditedTokens);
        // The closing tween plus a few frames, after which the popup has to be off the stack and
        // not merely closing.
        frames(oxb::PopUp::kTweenOutUpdates + 3);
        EXPECT_FALSE(testing_support::isStacked(popup)) << "the HUD closes what is above the bottom screen";
        const auto* top = stack()->GetScreenAt(stack()->GetScreenCount() - 1);
        EXPECT_NE(dynamic_cast<const oxb::PurchaseConfirmationScreen*>(top), nullptr);
        // The table's pack as the sheet gave it.
        const KECoinPackageVO* own = manager()->GetInAppVOWithOutPackName(c.pack);
        // In the sheet the analytics name equals the pack id and the bundle is empty. A mark left
        // by this purchase would show up as "STARTER_coins_1" or as an offerName in the bundle.
        EXPECT_EQ(own->getAnalyticsName(), c.pack);
        EXPECT_EQ(text(own->getBundle(), "offerName"), "<none>");
    }
    // One validation for each of the six rows. The request log is not cleared in between, so a
    // receipt sent twice would also fail here.
    EXPECT_EQ(server_.requests("InappPurchase.validateGPInAppPurchase").size(), 6u);
}

// While its purchase is out the special offer's countdown stands and it does not close at its end;
// once touches are on again (the HUD turns them on with every outcome, a failed or cancelled one
// too) the countdown goes on and, past the end, closes it.
TEST_F(OfferPurchaseTest, TheSpecialOffersCountdownWaitsWhileItsPurchaseIsOut) {
    // The clock is fixed before the server time is set again, so both stand at kNow and the
    // seconds left depend only on the steps made below.
    engine::Clock::setFixedMilliseconds(kNow * 1000);
    kestrane::KEUserDataManager::GetInstance()->SetServerTime(static_cast<double>(kNow));
    DesktopInAppBilling::scriptOutcomes({DesktopInAppBilling::Outcome::Delay});
    // The fixed clock's steps move the store's steady time too: its delay outlasts the test's 10 s.
    DesktopInAppBilling::setDelayMilliseconds(60 * 1000);
    arrive("ltem_special_001", serverSpecialOffer());
    // Start plus duration gives the end: kNow - 86400 + 5 + 86400 is kNow + 5, so five seconds are
    // left when the popup opens.
    lumora::LMRUserDefaults::standardUserDefaults()->setLong(static_cast<long>(kNow - 86400 + 5),
                                                             "saleOfferID_ltem_special_001");
    auto* popup = push(new oxb::OfferPopUp());
    frames(oxb::PopUp::kTweenInUpdates + 1);
    // The fixture's own text() takes a dictionary and a key; HUDTest's reads a label, hence the
    // qualified name.
    ASSERT_EQ(HUDTest::text(popup->GetCountdownLabel()), "00:00:05");
    popup->BuyOffer();
    ASSERT_TRUE(popup->IsPurchaseInProgress());
    // The store holds its answer until released: the end passes meanwhile.
    engine::Clock::advanceMilliseconds(10 * 1000);
    // The clock is now five seconds past the end. The frames give the popup the chance to close,
    // and it has to stay open with its label unchanged.
    frames(5);
    EXPECT_FALSE(popup->IsClosing());
    EXPECT_EQ(HUDTest::text(popup->GetCountdownLabel()), "00:00:05");
    // Stands in for the HUD, which would turn touches on with the purchase's outcome; the store
    // has still not answered. One frame is enough for the popup to notice.
    oxb::GameUtils::GetInstance()->setGlobalTouchState(true);
    frames(1);
    EXPECT_FALSE(popup->IsPurchaseInProgress());
    EXPECT_TRUE(popup->IsClosing()) << "past its end once the countdown goes on";
    // The held purchase is finished before the clock goes back to system time, so none is left out
    // for the teardown.
    DesktopInAppBilling::releaseDelayed();
    settle();
    engine::Clock::useSystemTime();
}

// The buy press and the earlier purchase path's three results of one popup.
struct PurchaseCalls {
    oxb::PopUp* popup;
    std::function<void()> buy;
    std::function<void(engine::Object*)> failed, completed, recordBack;
};
// The buy method is passed in because OutOfCoinsScreen calls it PurchaseCoins and the others
// BuyOffer. The three result methods have the same names in all of them, so the template can call
// them directly.
template <typename Popup>
PurchaseCalls callsOf(Popup* popup, void (Popup::*buy)()) {
    // The lambdas copy the pointers, not references to the parameters, which are gone once this
    // returns.
    return {popup, [=] { (popup->*buy)(); }, [=](engine::Object* o) { popup->OnPurchaseFailed(o); },
            [=](engine::Object* o) { popup->OnPurchaseCompletion(o); },
            [=](engine::Object* o) { popup->OnGetUserDataCompletion(o); }};
}

// The earlier purchase path's three results, delivered to each popup in the order that path would,
// while the store holds a bought receipt: a failure is reported with the pack's sheet price and
// turns touches on (the special offer's countdown goes on); a completion asks the server for the
// record again (not the special offer); the record's return puts a confirmation of the offer's
// amounts in the popup's place, which takes over the opener's callback.
TEST_F(OfferPurchaseTest, TheEarlierPurchasePathsResultsReportOrConfirmThePopUpsOffer) {
    // price is kept as text because it is matched inside an analytics line and also turned into a
    // number for the expected points. asksForRecord is false just for the special offer.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<PurchaseCalls()> make;
        const char* pack;
        const char* price;
        int coins;
        int tokens;
        bool asksForRecord;
    };
    const Case cases[] = {
        {"special offer", [this] { arrive("ltem_special_001", serverSpecialOffer()); },
         [] { return callsOf(new oxb::OfferPopUp(), &oxb::OfferPopUp::BuyOffer); }, "coins_3", "9.99", 240000,
         5, false},
        {"starter pack",
         [this] {
             arrive("ltem_starter_001",
                    R"({"offerType": 1, "npsResourceName": "starter_pack", "npsPackName": "coins_1",)"
                    R"( "npsCoinValue": 50000, "npsTokenValue": 5, "npsText": "Welcome!"})");
         },
         [] { return callsOf(new oxb::NPSPopUp(), &oxb::NPSPopUp::BuyOffer); }, "coins_1", "1.99", 50000, 5,
         true},
        {"daily deal", [] {},
         [] {
             // Three tokens here, unlike the zero in the test above, so a daily deal that lost its
             // token amount on the way to the confirmation would be noticed.
             return callsOf(new oxb::DDPopUp("daily_deal", "coins_1", "25000", "3", "More", "Today"),
                            &oxb::DDPopUp::BuyOffer);
         },
         "coins_1", "1.99", 25000, 3, true},
        {"out of coins", [] {},
         [] {
             return callsOf(new oxb::OutOfCoinsScreen(oxb::OutOfCoinsOffer),
                            &oxb::OutOfCoinsScreen::PurchaseCoins);
         },
         "coins_2", "4.99", 55000, 0, true},
    };
    testing_support::AnalyticsRecording analytics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScreenStackScope::reset();
        push(new testing_support::HUDHostScreen());
        lumora::LMRUserDefaults::standardUserDefaults()->setLong(static_cast<long>(kNow),
                                                                 "saleOfferID_ltem_special_001");
        c.setUp();
        auto* opener = new testing_support::PopUpOpener();
        const PurchaseCalls calls = c.make();
        oxb::PopUp* popup = calls.popup;
        // Set before the push, so the popup already has the callback that its confirmation is to
        // take over.
        popup->SetCallbackTargetAndFunction(opener, &testing_support::PopUpOpener::Closed);
        push(popup);
        frames(oxb::PopUp::kTweenInUpdates + 1);
        ASSERT_TRUE(testing_support::isStacked(popup));
        // The receipt stays with the store while the results arrive.
        DesktopInAppBilling::scriptOutcomes({DesktopInAppBilling::Outcome::Delay});
        DesktopInAppBilling::setDelayMilliseconds(60 * 1000);
        calls.buy();
        ASSERT_FALSE(oxb::GameUtils::GetInstance()->getGlobalTouchState());
        // Null for the other popups, for which the checks on the purchase in progress pass without
        // testing anything.
        auto* special = dynamic_cast<oxb::OfferPopUp*>(popup);
        ASSERT_TRUE(special == nullptr || special->IsPurchaseInProgress());

        auto* failure = new lumora::InAppPaymentTransaction();
        failure->setProductIdentifier(std::string("com.kestrane.") + c.pack);
        failure->setTransactionErrorDescription("card declined");
        // Cleared right before the failure, so the count of one below covers this row's report
        // alone.
        analytics.clear();
        calls.failed(failure);
        failure->release();
        EXPECT_TRUE(oxb::GameUtils::GetInstance()->getGlobalTouchState());
        EXPECT_TRUE(special == nullptr || !special->IsPurchaseInProgress());
        // For the starter pack the line begins "inhouse Track
        // economy|purchase_coins_1|fail|com.kestrane.coins_1||1.99|".
        EXPECT_EQ(analytics
                      .linesOf(std::string("inhouse Track economy|purchase_") + c.pack +
                               "|fail|com.kestrane." + c.pack + "||" + c.price + "|")
                      .size(),
                  1u);
        EXPECT_FALSE(popup->IsClosing()) << "a failure leaves the offer open";

        // Drops earlier requests, so a User.getData seen afterwards was caused by the completion.
        server_.clearRequests();
        calls.completed(nullptr);
        if (c.asksForRecord) {
            ASSERT_TRUE(testing_support::pumpFramesUntil(
                [&] { return server_.requests("User.getData").size() == 1u; }));
        } else {
            // An absence cannot be waited for, so a few frames are given in which a request would
            // have gone out.
            frames(5);
            EXPECT_EQ(server_.requests("User.getData").size(), 0u);
        }

        const int purchases = user_->getMonetizationCount();
        // The failure above turned touches on. They are turned off again so the next check shows
        // that the record's return turns them on itself.
        oxb::GameUtils::GetInstance()->setGlobalTouchState(false);
        calls.recordBack(nullptr);
        EXPECT_TRUE(oxb::GameUtils::GetInstance()->getGlobalTouchState());
        EXPECT_EQ(user_->getMonetizationCount(), purchases + 1);
        EXPECT_TRUE(popup->IsClosing());
        if (auto* ooc = dynamic_cast<oxb::OutOfCoinsScreen*>(popup)) {
            EXPECT_TRUE(ooc->IsPurchaseDone());
            EXPECT_TRUE(
                analytics.linesOf("kontagent LogEvent main|gui|out_of_coins|out_of_coins|close_button")
                    .empty())
                << "a close after a purchase is no press of close";
        }
        auto* confirmation = dynamic_cast<oxb::PurchaseConfirmationScreen*>(
            stack()->GetScreenAt(stack()->GetScreenCount() - 1));
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(confirmation->getCoins(), c.coins);
        EXPECT_EQ(confirmation->getTokens(), c.tokens);
        EXPECT_EQ(confirmation->getName(), c.pack);
        // The points follow the sheet price, not the offer's coins: the special offer's are worked
        // out from 9.99.
        EXPECT_EQ(confirmation->getPoints(),
                  oxb::GameData::GetInstance()->GetKRCBonusOfPurchase(std::stof(c.price)));
        frames(oxb::PopUp::kTweenOutUpdates + 3);
        EXPECT_FALSE(testing_support::isStacked(popup));
        EXPECT_EQ(opener->closed, 0) << "the opener waits for the confirmation";
        // Closing the confirmation, not the popup, is what reaches the opener: its count goes from
        // 0 to 1 after the closing tween.
        confirmation->ClosePopUp();
        frames(oxb::PopUp::kTweenOutUpdates + 3);
        EXPECT_EQ(opener->closed, 1);
        // Lets the held receipt go and waits for it, so the next row can script its own delay with
        // no purchase out.
        DesktopInAppBilling::releaseDelayed();
        settle();
        // The stack is emptied before the opener's reference is given up, as its screens may still
        // have the opener as their callback target.
        testing_support::ScreenStackScope::reset();
        opener->release();
    }
}

}  // namespace
