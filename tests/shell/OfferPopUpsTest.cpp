// The offer popups and the cross-promotion popup pushed directly over the HUD's host screen, laid
// out from downloaded art of the tests' own (fixtures/offers): every missing or damaged file sends a
// popup away with its close callback in the same step; the special offer's tier prices, countdown
// and purchase pause; the happy hour's countdown and store; the cross-promotion's shown mark and its
// link.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopLeanplumManager.h"
#include "engine/platform/Clock.h"
#include "game/offers/CrossPromoPopUp.h"
#include "game/offers/DDPopUp.h"
#include "game/offers/HappyHourPopUp.h"
#include "game/offers/NPSPopUp.h"
#include "game/offers/OfferPopUp.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameUtils.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/shell/LobbyPopUpsSupport.h"
#include "tests/shell/OfferArtSupport.h"

namespace {

using testing_support::copyOfferArt;
using testing_support::ltemResourcesFolder;

constexpr std::int64_t kNow = 1'800'000'000;

// A special offer's event data: its art, colours and the five tiers' prices of coins_3.
std::string specialOffer(const std::string& more = R"("offerDuration": 3600)") {
    std::string tiers;
    for (int tier = 0; tier < 5; ++tier) {
        tiers += ", \"tier" + std::to_string(tier) +
                 R"(": {"packName": "coins_3", "price": "9.99", "tokenValue": )" + std::to_string(5 + tier) +
                 R"(, "offerValue": ")" + std::to_string(100 + 25 * tier) +
                 R"(% MORE", "oldValue": "120,000", "coinValue": )" + std::to_string(240000 + 30000 * tier) +
                 "}";
    }
    return R"({"offerType": 2, "flashSaleResourceName": "special_offer", "textSize": 1.0, "textRed": 1.0,)"
           R"( "textGreen": 0.5, "textBlue": 0.0, )" +
           more + tiers + "}";
}

class OfferPopUpsTest : public testing_support::OfferScreenTest {
protected:
    void SetUp() override {
        OfferScreenTest::SetUp();
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        kestrane::KEUserDataManager::GetInstance()->SetServerTime(static_cast<double>(kNow));
        opener_ = new testing_support::PopUpOpener();
    }
    void TearDown() override {
        testing_support::ScreenStackScope::reset();  // the popups first, then their opener
        opener_->release();
        for (kestrane::LTEMEventVO* event : events_) {
            event->release();
        }
        desktop::DesktopLeanplumManager::reset();
        engine::Clock::useSystemTime();
        OfferScreenTest::TearDown();
    }

    // The current event, as the event manager enables it.
    kestrane::LTEMEventVO* arrive(const std::string& eventId, const std::string& offerJson,
                                  long long remaining = 7200) {
        events_.push_back(testing_support::arriveEvent(eventId, offerJson, remaining));
        return events_.back();
    }
    void arriveCrossPromo(const std::string& link) {
        events_.push_back(testing_support::arriveCrossPromotion(link));
    }
    // The lobby's first sight of the sale, as it stores it.
    static void saleSeenAt(const std::string& eventId, std::int64_t when) {
        lumora::LMRUserDefaults::standardUserDefaults()->setLong(static_cast<long>(when),
                                                                 "saleOfferID_" + eventId);
    }
    template <typename Popup>
    Popup* open(Popup* popup) {
        popup->SetCallbackTargetAndFunction(opener_, &testing_support::PopUpOpener::Closed);
        return push(popup);
    }
    static std::string text(const lumora::LMRBMFontLabel* label) { return HUDTest::text(label); }
    // The first button whose name holds the text, or null.
    static oxb::GHButton* buttonNamed(const oxb::PopUp* popup, const std::string& part) {
        for (engine::Object* entry : *popup->GetInteractiveList()) {
            auto* button = static_cast<oxb::GHButton*>(entry);
            if (button->GetName().find(part) != std::string::npos) {
                return button;
            }
        }
        return nullptr;
    }

    testing_support::PopUpOpener* opener_ = nullptr;
    std::vector<kestrane::LTEMEventVO*> events_;
};

TEST(OfferCountdownText, DaysFromOneDayOnAndTheHappyHoursTotalHours) {
    struct Case {
        std::int64_t seconds;
        const char* special;
        const char* happyHour;
    };
    const Case cases[] = {
        {86399, "23:59:59", "Expires in 23:59:59"},
        {86400, "1d:00:00:00", "Expires in 24:00:00"},
        {90061, "1d:01:01:01", "Expires in 25:01:01"},
        {604800, "7d:00:00:00", "Expires in 168:00:00"},  // a week: the day count, no weekday
        {30 * 3600, "1d:06:00:00", "Expires in 30:00:00"},
        {59, "00:00:59", "Expires in 00:00:59"},
        // Past 2038 and far beyond 32 bits of seconds.
        {100000LL * 86400 + 1, "100000d:00:00:01", "Expires in 2400000:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(oxb::OfferPopUp::CountdownText(c.seconds), c.special);
        EXPECT_EQ(oxb::HappyHourPopUp::CountdownText(c.seconds), c.happyHour);
    }
}

// Each popup with its art complete lays it out; each missing file, a damaged layout, no offer of
// its type or no offer at all sends it away in the step that pushed it, its close callback thrown
// once, and the cross-promotion stays unshown for the next lobby.
TEST_F(OfferPopUpsTest, EachMissingFileSendsThePopUpAwayWithItsCallbackInTheSameStep) {
    struct Kind {
        const char* name;
        const char* art;
        std::function<void()> arrive;     // the offer it needs
        std::function<void()> wrongType;  // an offer of another kind
        std::function<oxb::DownloadedPopUp*()> make;
    };
    const std::string remote = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("RemoteResources");
    desktop::DesktopLeanplumManager::setResourceFolder(remote);
    const auto starter = [this] {
        arrive("starter", R"({"offerType": 1, "npsResourceName": "starter_pack"})");
    };
    const auto special = [this] { arrive("special", specialOffer()); };
    const auto nothing = [] {
        oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
        oxb::GameUtils::GetInstance()->crossPromoEvent = nullptr;
    };
    const Kind kinds[] = {
        {"special offer", "special_offer", special, starter, [] { return new oxb::OfferPopUp(); }},
        {"starter pack", "starter_pack", starter, special, [] { return new oxb::NPSPopUp(); }},
        {"happy hour", "happy_hour",
         [this] { arrive("happy", R"({"offerType": 3, "flashSaleResourceName": "happy_hour"})"); }, special,
         [] { return new oxb::HappyHourPopUp(); }},
        {"daily deal", "daily_deal", nothing, nothing,
         [] { return new oxb::DDPopUp("daily_deal", "coins_1", "25000", "0", "More coins", "Today only"); }},
        {"cross promotion", "cross_promo", [this] { arriveCrossPromo("https://example.com/game"); },
         [this] { arrive("notpromo", R"({"availabilityType": 1, "crossPromoResource": "cross_promo"})"); },
         [] { return new oxb::CrossPromoPopUp(); }},
    };
    enum Fault { None, NoLayout, NoSheet, NoPicture, DamagedLayout, NoOffer, WrongType };
    const char* faults[] = {"complete",
                            "no layout",
                            "no sheet",
                            "no picture",
                            "damaged layout",
                            "no offer",
                            "an offer of another kind"};
    for (const Kind& kind : kinds) {
        const bool dailyDeal = std::string(kind.art) == "daily_deal";
        for (int fault = None; fault <= WrongType; ++fault) {
            if (dailyDeal && fault >= NoOffer) {
                continue;  // the deal's texts come with it
            }
            SCOPED_TRACE(std::string(kind.name) + ", " + faults[fault]);
            testing_support::ScreenStackScope::reset();
            push(new testing_support::HUDHostScreen());
            nothing();
            oxb::GameUtils::GetInstance()->setCrossPromoShown(false);
            const std::string folder = dailyDeal ? remote : ltemResourcesFolder();
            const char* leaveOut = fault == NoLayout    ? "_layout_iPhone4.json"
                                   : fault == NoSheet   ? "_00-hd.json"
                                   : fault == NoPicture ? "_00-hd.png"
                                                        : "";
            copyOfferArt(kind.art, folder, leaveOut);
            if (fault == DamagedLayout) {
                std::ofstream(folder + "/" + kind.art + "_layout_iPhone4.json") << "{\"objects\": [";
            }
            if (fault == WrongType) {
                kind.wrongType();
            } else if (fault != NoOffer) {
                kind.arrive();
            }
            opener_->closed = 0;
            oxb::DownloadedPopUp* popup = open(kind.make());
            const bool shown = fault == None;
            EXPECT_EQ(popup->IsLaidOut(), shown);
            EXPECT_EQ(popup->IsExiting(), !shown);
            EXPECT_EQ(opener_->closed, shown ? 0 : 1);
            EXPECT_EQ(popup->GetLayoutObjectCount() > 0, shown);
            if (std::string(kind.art) == "cross_promo") {
                EXPECT_EQ(oxb::GameUtils::GetInstance()->getCrossPromoShown(), shown);
            }
            frames(2);
            EXPECT_EQ(testing_support::isStacked(popup), shown);
            EXPECT_EQ(opener_->closed, shown ? 0 : 1) << "the callback came twice";
        }
    }
}

// The special offer: the player's tier's prices and art, the store's price, and a countdown to the
// stored sale start plus the duration; without a stored start it ends at once; a specific-time sale
// ends at the game state's offer end whatever is stored.
TEST_F(OfferPopUpsTest, TheSpecialOfferShowsItsTiersPricesAndCountsDownToItsEnd) {
    kestrane::KestraneRewardsClubManager::GetInstance()->SetInitializedTier(2);
    copyOfferArt("special_offer", ltemResourcesFolder());
    arrive("flash", specialOffer(R"("offerDuration": 90061)"));
    saleSeenAt("flash", kNow - 1);
    oxb::OfferPopUp* popup = open(new oxb::OfferPopUp());
    EXPECT_EQ(popup->GetExpiry(), kNow - 1 + 90061);
    EXPECT_EQ(popup->GetPackName(), "coins_3");
    EXPECT_EQ(popup->GetCoins(), "300000");
    EXPECT_EQ(popup->GetTokens(), "7");
    // No product loaded: no price.
    EXPECT_EQ(popup->GetPriceText(), "");
    EXPECT_NE(testing_support::bitmapLabelWithText(popup, "120,000"), nullptr);
    EXPECT_NE(testing_support::bitmapLabelWithText(popup, "150% MORE"), nullptr);
    EXPECT_NE(testing_support::childNamed(popup, "TierArt_2"), nullptr);
    EXPECT_EQ(buttonNamed(popup, "Other"), nullptr) << "a button other than BuyNow is not made";
    ASSERT_NE(buttonNamed(popup, "BuyNow"), nullptr);
    EXPECT_EQ(popup->GetCloseButton(), nullptr) << "the close object is not the registered close button";
    frames(1);
    EXPECT_EQ(text(popup->GetCountdownLabel()), "1d:01:01:00");
    engine::Clock::advanceMilliseconds(3661 * 1000);
    frames(1);
    EXPECT_EQ(text(popup->GetCountdownLabel()), "23:59:59");
    engine::Clock::advanceMilliseconds(86399 * 1000);
    frames(1);
    EXPECT_TRUE(popup->IsClosing()) << "the end closes it";

    struct Case {
        const char* name;
        std::string offer;
        bool stored;
        std::int64_t expiry;
        bool closesAtOnce;
    };
    const std::int64_t later = kNow + 3661 + 86399;  // the server clock now
    const Case cases[] = {
        {"no stored start: the duration alone, long past", specialOffer(R"("offerDuration": 600)"), false,
         600, true},
        {"a specific time: the game state's end",
         specialOffer(R"("flashSaleType": "specificTime", "offerDuration": 60)"), true, later + 5000, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScreenStackScope::reset();
        push(new testing_support::HUDHostScreen());
        const std::string eventId = "case" + std::to_string(++id);
        arrive(eventId, c.offer, 5000);
        if (c.stored) {
            saleSeenAt(eventId, later - 100);
        }
        auto* offer = open(new oxb::OfferPopUp());
        EXPECT_EQ(offer->GetExpiry(), c.expiry);
        frames(1);
        EXPECT_EQ(offer->IsClosing(), c.closesAtOnce);
        if (!c.closesAtOnce) {
            EXPECT_EQ(text(offer->GetCountdownLabel()), "01:23:20");
        }
    }
}

// The cross-promotion's "PlayNow" closes it and opens the offer's link unchanged (as the desktop
// Java part records it); an empty link only closes it. The close button is the registered one.
TEST_F(OfferPopUpsTest, PlayNowClosesTheCrossPromotionAndOpensItsLinkUnchanged) {
    struct Case {
        const char* link;
        std::vector<std::string> opened;
    };
    const std::string store = "https://play.google.com/store/apps/details?id=com.kestrane.other";
    const Case cases[] = {{store.c_str(), {store}}, {"", {}}};
    copyOfferArt("cross_promo", ltemResourcesFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        desktop::DesktopDeviceUtils::reset();
        testing_support::ScreenStackScope::reset();
        push(new testing_support::HUDHostScreen());
        arriveCrossPromo(c.link);
        opener_->closed = 0;
        oxb::CrossPromoPopUp* popup = open(new oxb::CrossPromoPopUp());
        EXPECT_EQ(popup->GetGameLink(), c.link);
        EXPECT_EQ(buttonNamed(popup, "Later"), nullptr) << "a button of another name is not made";
        ASSERT_NE(popup->GetCloseButton(), nullptr);
        EXPECT_NE(testing_support::childNamed(popup, "Banner"), nullptr);
        frames(oxb::PopUp::kTweenInUpdates + 1);
        oxb::GHButton* play = buttonNamed(popup, "PlayNow");
        ASSERT_NE(play, nullptr);
        tapAt(play);
        EXPECT_TRUE(popup->IsClosing());
        EXPECT_EQ(desktop::DesktopDeviceUtils::openedLinks(), c.opened);
        frames(oxb::PopUp::kTweenOutUpdates + 3);
        EXPECT_EQ(opener_->closed, 1);
    }
}

}  // namespace
