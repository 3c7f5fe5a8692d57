// Each offer popup drawn by the game host headless, pushed directly over the HUD's host screen with
// the tests' own art (the downloaded ones copied into the run's documents): its panel, buttons and
// texts read back by their pixels where the art's manifest puts their probe squares.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopLeanplumManager.h"
#include "game/offers/CrossPromoPopUp.h"
#include "game/offers/CrossPromoScreen.h"
#include "game/offers/DDPopUp.h"
#include "game/offers/HappyHourPopUp.h"
#include "game/offers/NPSPopUp.h"
#include "game/offers/OfferPopUp.h"
#include "game/offers/OutOfCoinsScreen.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/shell/LobbyPopUpsSupport.h"
#include "tests/shell/OfferArtSupport.h"
#include "tests/support/PackManifest.h"

namespace {

using testing_support::HostShot;
using testing_support::PackManifest;
using testing_support::ShellHostRun;

constexpr double kNow = 1'800'000'000.0;

// A laid-out object of the art: its frame's full name, centre and size in design points.
struct Spot {
    const char* frame;
    float x, y, w, h;
    bool shown = true;  // false: the layout has it, the popup must not make it
    // Where the probe square lies under the popup's own texts: a point of the object instead, design
    // points from its top left (y down), read against the sheet's own colour there.
    float atX = -1, atY = -1;
};

struct Case {
    const char* name;
    const char* art;  // the downloaded resource copied into the run, or null
    bool remote;      // into the remote variables' folder rather than the event resources
    std::function<void()> setUp;
    std::function<oxb::PopUp*()> make;
    std::vector<Spot> spots;
    // A design rectangle (left, bottom, right, top) where a text in the colour must show.
    float textBox[4];
    std::uint8_t textColour[3];
};

std::vector<kestrane::LTEMEventVO*>& heldEvents() {
    static std::vector<kestrane::LTEMEventVO*> events;
    return events;
}

std::string specialOffer() {
    std::string offer = R"({"offerType": 2, "flashSaleResourceName": "special_offer", "offerDuration": 7200,)"
                        R"( "textSize": 1.0, "textRed": 1.0, "textGreen": 0.5, "textBlue": 0.0)";
    for (int tier = 0; tier < 5; ++tier) {
        offer += ", \"tier" + std::to_string(tier) +
                 R"(": {"packName": "coins_3", "price": "9.99", "tokenValue": 5, "offerValue": "100% MORE",)"
                 R"( "oldValue": "120,000", "coinValue": 240000})";
    }
    return offer + "}";
}

class OffersHostRunTest : public testing_support::ShellHostTest {
protected:
    void TearDown() override {
        for (kestrane::LTEMEventVO* event : heldEvents()) {
            event->release();
        }
        heldEvents().clear();
        desktop::DesktopLeanplumManager::reset();
        ShellHostTest::TearDown();
    }
};

TEST_F(OffersHostRunTest, EachPopUpShowsItsArtButtonsAndTexts) {
    const PackManifest manifest(GLH_OFFER_FIXTURES_DIR);
    ASSERT_TRUE(manifest.ok());
    const Case cases[] = {
        {"special-offer",
         "special_offer",
         false,
         [] {
             heldEvents().push_back(testing_support::arriveEvent("flash", specialOffer()));
             lumora::LMRUserDefaults::standardUserDefaults()->setLong(static_cast<long>(kNow),
                                                                      "saleOfferID_flash");
         },
         [] { return new oxb::OfferPopUp(); },
         {{"special_offer_00/Panel", 240, 160, 300, 200},
          // The first title's figures run over the close button's lower half.
          {"special_offer_00/CloseX", 370, 240, 24, 24, true, 16, 6},
          {"special_offer_00/TierArt_0", 150, 170, 60, 60},
          {"special_offer_00/BuyNow", 290, 120, 100, 30},
          {"special_offer_00/Other", 150, 110, 30, 30, false}},
         // The countdown in the offer's orange, left-aligned from the rect's quarter.
         {160, 72, 320, 88},
         {255, 128, 0}},
        {"starter-pack",
         "starter_pack",
         false,
         [] {
             heldEvents().push_back(testing_support::arriveEvent(
                 "starter",
                 R"({"offerType": 1, "npsResourceName": "starter_pack", "npsText": "A starter pack",)"
                 R"( "npsPriceValue": "$1.99"})"));
         },
         [] { return new oxb::NPSPopUp(); },
         {{"starter_pack_00/Panel", 240, 160, 300, 200},
          {"starter_pack_00/CloseButton", 370, 240, 24, 24},
          {"starter_pack_00/BuyButton", 240, 110, 100, 30}},
         {120, 200, 360, 220},
         {255, 255, 255}},
        {"daily-deal",
         "daily_deal",
         true,
         [] {},
         [] {
             return new oxb::DDPopUp("daily_deal", "coins_1", "25000", "0", "25% more coins", "today only");
         },
         {{"daily_deal_00/Panel", 240, 160, 300, 200},
          {"daily_deal_00/CloseButton", 370, 240, 24, 24},
          {"daily_deal_00/BuyButton", 240, 110, 100, 30}},
         {120, 165, 360, 185},
         {255, 255, 255}},
        {"happy-hour",
         "happy_hour",
         false,
         [] {
             heldEvents().push_back(testing_support::arriveEvent(
                 "happy", R"({"offerType": 3, "flashSaleResourceName": "happy_hour"})", 30 * 3600));
         },
         [] { return new oxb::HappyHourPopUp(); },
         {{"happy_hour_00/Panel", 240, 160, 300, 200},
          {"happy_hour_00/CloseButton", 370, 240, 24, 24},
          {"happy_hour_00/BuyNow", 240, 120, 100, 30},
          {"happy_hour_00/Other", 150, 120, 30, 30, false}},
         {140, 72, 340, 88},
         {255, 255, 255}},
        {"cross-promotion",
         "cross_promo",
         false,
         [] { heldEvents().push_back(testing_support::arriveCrossPromotion()); },
         [] { return new oxb::CrossPromoPopUp(); },
         {{"cross_promo_00/Panel", 240, 160, 300, 200},
          {"cross_promo_00/Banner", 240, 200, 200, 40},
          {"cross_promo_00/CloseButton", 370, 240, 24, 24},
          {"cross_promo_00/PlayNow", 240, 110, 120, 36},
          {"cross_promo_00/Later", 120, 110, 40, 30, false}},
         {0, 0, 0, 0},
         {0, 0, 0}},
        {"out-of-coins",
         nullptr,
         false,
         [] {
             testing_support::setHUDSheet("outOfCoins",
                                          R"([{"type": "OOC", "pack": "coins_2", "coins": 50000,)"
                                          R"( "tokens": 0, "text": "Fifty thousand", "offer": "Now"}])");
         },
         [] { return new oxb::OutOfCoinsScreen(oxb::OutOfCoinsOffer); },
         {{"OutOfCoinsScreen_00/CoinPile", 150, 165, 60, 60},
          {"OutOfCoinsScreen_00/BuyNow", 300, 92, 100, 30},
          {"OutOfCoinsScreen_00/DailyScratcher", 170, 92, 100, 30},
          {"OutOfCoinsScreen_00/Stray", 240, 60, 20, 20, false}},
         // The title in its own font across the top.
         {120, 220, 360, 236},
         {255, 255, 255}},
        {"more-games",
         nullptr,
         false,
         [] {
             testing_support::setHUDSheet(
                 "CrossPromo",
                 R"([{"id": 1, "icon": "icons/one.png", "androidURL": "https://example.com/1"},)"
                 R"({"id": 2, "icon": "icons/two.png", "androidURL": "https://example.com/2"}])");
         },
         [] { return new oxb::CrossPromoScreen(); },
         {{"CrossPromoScreen_00/leftArrow", 70, 165, 20, 36},
          {"CrossPromoScreen_00/rightArrow", 410, 165, 20, 36},
          {"CrossPromoScreen_00/Board", 130, 165, 100, 140},
          {"CrossPromoScreen_00/Board", 250, 165, 100, 140},
          {"CrossPromoScreen_00/Board", 370, 165, 100, 140, false}},
         {0, 0, 0, 0},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::resetShellState();
        ShellHostRun run(std::string("offer-") + c.name);
        run.frames(60).screenshotEvery(20);
        run.start([&c] {
            // Into the documents folder as the running game resolves it, as a download leaves it.
            if (c.art != nullptr) {
                const std::string folder =
                    c.remote ? lumora::LMRFileSaverAdapter::GetFilePathInDocuments("RemoteResources")
                             : testing_support::ltemResourcesFolder();
                testing_support::copyOfferArt(c.art, folder);
                if (c.remote) {
                    desktop::DesktopLeanplumManager::setResourceFolder(folder);
                }
            }
            testing_support::installHUDPlayer()->AddCoins(25000);
            kestrane::KEUserDataManager::GetInstance()->SetServerTime(kNow);
            auto* stack = lumora::EngineUtils::GetInstance()->screenManager;
            stack->AddScreen(new testing_support::HUDHostScreen());
            oxb::HUD::GetInstance()->SetCurrentScreen(oxb::ScreenLobby);
            c.setUp();
            stack->AddScreen(c.make());
        });
        ASSERT_EQ(run.run(), 0) << run.output();
        const HostShot shot = run.shot(60);
        ASSERT_TRUE(shot.ok());
        for (const Spot& spot : c.spots) {
            SCOPED_TRACE(spot.frame);
            const testing_support::ManifestFrame frame = manifest.frame(spot.frame);
            ASSERT_TRUE(frame.found);
            float x = 0;
            float y = 0;
            PackManifest::probeInDesign(frame, spot.x, spot.y, spot.w, spot.h, x, y);
            std::array<int, 3> colour{frame.r, frame.g, frame.b};
            if (spot.atX >= 0) {
                x = spot.x - spot.w / 2 + spot.atX;
                y = spot.y + spot.h / 2 - spot.atY;
                colour =
                    manifest.colourAt(frame, static_cast<int>(spot.atX * 2), static_cast<int>(spot.atY * 2));
            }
            const auto r = static_cast<std::uint8_t>(colour[0]);
            const auto g = static_cast<std::uint8_t>(colour[1]);
            const auto b = static_cast<std::uint8_t>(colour[2]);
            if (spot.shown) {
                EXPECT_TRUE(testing_support::shotNear(shot, x, y, r, g, b));
            } else {
                EXPECT_FALSE(testing_support::shotNear(shot, x, y, r, g, b));
            }
        }
        if (c.textBox[2] > c.textBox[0]) {
            // Window pixels: two a design point, y from the top.
            EXPECT_TRUE(
                shot.anyNear(static_cast<int>(c.textBox[0] * 2), static_cast<int>(640 - c.textBox[3] * 2),
                             static_cast<int>(c.textBox[2] * 2), static_cast<int>(640 - c.textBox[1] * 2),
                             c.textColour[0], c.textColour[1], c.textColour[2], 40))
                << "no text in its rect";
        }
        for (kestrane::LTEMEventVO* event : heldEvents()) {
            event->release();
        }
        heldEvents().clear();
    }
}

}  // namespace
