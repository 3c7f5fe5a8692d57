// The store end to end in a scripted headless run of the game host on the game's own pack: the HUD's
// coin button opens the store, a row is tapped and bought through the sandbox store, the real local
// server validates the receipt, and the confirmation shows what arrived; the token tab, and a
// cancelled purchase that brings the survey over the store until an answer closes it.
#include <gtest/gtest.h>

#include <json/json.h>

#include <fstream>
#include <sstream>
#include <string>

#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "app/desktop/DesktopInAppBilling.h"
#include "studio/services/store/KEInAppManager.h"
#include "tests/shell/GamePackSupport.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/OpenedScreens.h"
#include "tests/support/PackManifest.h"

namespace {

using desktop::DesktopInAppBilling;
using testing_support::HostShot;
using testing_support::ShellHostRun;
using testing_support::tapAt;

std::string hudText(const lumora::LMRBMFontLabel* label) {
    return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                  : "<none>";
}

std::string serverSheet(const std::string& name) {
    std::ifstream in(std::string(GLH_SERVER_DATA_DIR) + "/sheets/" + name + ".json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sandbox store's products: every pack of the server's store sheet at its price, in dollars.
std::string catalogueOf(const std::string& sheet) {
    Json::Value rows;
    std::istringstream(sheet) >> rows;
    Json::Value products(Json::arrayValue);
    for (const Json::Value& row : rows) {
        Json::Value product;
        product["productId"] = "com.kestrane." + row["id"].asString();
        product["title"] = row["title"];
        product["price"] = row["price"].asString();
        product["currency"] = "USD";
        product["description"] = row["packName"];
        products.append(product);
    }
    Json::Value catalogue;
    catalogue["products"] = products;
    return Json::writeString(Json::StreamWriterBuilder(), catalogue);
}

class StoreHostRunTest : public testing_support::ShellHostTest {
protected:
    void TearDown() override {
        DesktopInAppBilling::reset();
        testing_support::removeHUDPlayer();
        ShellHostTest::TearDown();
    }
    // Whether the shot shows the frame of the pack's layout object (centre and size in points) at
    // its probe square.
    testing::AssertionResult shows(const HostShot& shot, const std::string& frame, float x, float y, float w,
                                   float h) const {
        const testing_support::ManifestFrame found = manifest_.frame(frame);
        if (!found.found)
            return testing::AssertionFailure() << "no frame " << frame;
        float px = 0, py = 0;
        testing_support::PackManifest::probeInDesign(found, x, y, w, h, px, py);
        return testing_support::shotNear(shot, px, py, static_cast<std::uint8_t>(found.r),
                                         static_cast<std::uint8_t>(found.g),
                                         static_cast<std::uint8_t>(found.b), 12)
               << " (" << frame << ")";
    }

    testing_support::LocalGameServer server_;
    testing_support::PackManifest manifest_{GLH_GAME_PACK_DIR};
};

TEST_F(StoreHostRunTest, ABoughtPackIsConfirmedAndACancelledOneBringsTheSurvey) {
    ASSERT_TRUE(server_.running());
    ASSERT_TRUE(manifest_.ok());
    const std::string packs = serverSheet("inAppPurchase");
    // Six places, as the server's defaults: 185 / 6 points apart.
    const float pitch = 185.0f / 6.0f;
    const float rowX = 215, rowY = 215, buyX = 370, buyY = 30;
    std::string script = tapAt(20, 200, 302);                   // the HUD's coin button
    script += tapAt(62, rowX, rowY - pitch);                    // the second coin pack, 55,000
    script += tapAt(72, buyX, buyY);                            // bought; the server credits it
    script += tapAt(142, 240, 62);                              // the confirmation's button
    script += tapAt(160, 200, 302);                             // the store again
    script += tapAt(200, 200, 262);                             // its token tab
    script += tapAt(212, rowX, rowY) + tapAt(214, buyX, buyY);  // 5 tokens, cancelled
    script += tapAt(262, 240, 184);                             // "I was just browsing."
    ShellHostRun run("store-purchase");
    testing_support::AnalyticsRecording analytics;  // the in-house records of the run
    run.package(GLH_GAME_PACKAGE).arguments({"--seed", "1"}).frames(350).screenshotEvery(10).script(script);
    oxb::User* user = nullptr;
    run.start([&] {
        // The host has set up its sandbox store by now.
        DesktopInAppBilling::scriptOutcomes(
            {DesktopInAppBilling::Outcome::Success, DesktopInAppBilling::Outcome::Cancel});
        DesktopInAppBilling::setReceiptKeyFile(server_.receiptKeyFile());
        DesktopInAppBilling::setCatalogueText(catalogueOf(packs));
        // The player the server knows by that id, read by the user-data manager as it starts again.
        lumora::LMRUserDefaults::standardUserDefaults()->setString(server_.newPlayerOfTheGame(), "KE_ID_KEY");
        kestrane::KEUserDataManager::GetInstance()->Reset();
        user = testing_support::installHUDPlayer();
        user->AddCoins(25000);
        testing_support::setHUDSheet("inAppPurchase", packs);
        testing_support::setHUDSheet("KRCBenefits", serverSheet("KRCBenefits"));
        testing_support::setHUDSheet("mobileDefaults", R"([{"id":1,"xpFactor":10,"iapCurrentCount":6,)"
                                                       R"("krcpointsPerDollar":10,"krcEnabled":true}])");
        lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        kestrane::KEInAppManager* store = kestrane::KEInAppManager::GetInstance();
        store->Initialize(kestrane::KEInAppManager::PlatformGooglePlay, "com.kestrane", 1, 1);
        store->LoadProducts();
        store->ValidatePendingTransaction();  // as the lobby's load does: the validation installed
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new testing_support::HUDHostScreen());
        oxb::HUD::GetInstance()->SetCurrentScreen(oxb::ScreenLobby);
    });
    testing_support::OpenedScreens opened;
    ASSERT_EQ(run.run(), 0) << run.output();

    // The store on its coin panel, the preselected third pack checked; then the tapped second.
    const HostShot open = run.shot(60);
    ASSERT_TRUE(open.ok());
    EXPECT_TRUE(shows(open, "PurchaseScreen_00/CoinTabOpen", 95, 262, 100, 30));
    EXPECT_TRUE(shows(open, "PurchaseScreen_00/StatusFrame/00", 405, 251, 60, 30));
    EXPECT_TRUE(shows(open, "PurchaseScreen_00/CheckMark", 45, rowY - 2 * pitch, 14, 14));
    const HostShot picked = run.shot(70);
    EXPECT_TRUE(shows(picked, "PurchaseScreen_00/CheckMark", 45, rowY - pitch, 14, 14));
    EXPECT_FALSE(shows(picked, "PurchaseScreen_00/CheckMark", 45, rowY - 2 * pitch, 14, 14));

    // The server's 55,000 coins and the purchase's club points, confirmed over the lobby alone.
    const HostShot confirmed = run.shot(140);
    EXPECT_TRUE(shows(confirmed, "PurchaseConfirmationScreen_00/Coins", 180, 165, 40, 36));
    EXPECT_TRUE(shows(confirmed, "PurchaseConfirmationScreen_00/KRC_Logo", 240, 114, 40, 36));
    EXPECT_FALSE(shows(confirmed, "PurchaseScreen_00/BuyButton", buyX, buyY, 100, 26)) << "the store left";
    EXPECT_EQ(opened.startingWith("PurchaseConfirmationScreen"),
              std::vector<std::string>{"PurchaseConfirmationScreen 55000 0 49 coins_2"});
    EXPECT_EQ(server_.requests("InappPurchase.validateGPInAppPurchase").size(), 1u);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->getCoins(), 25000 + 55000);
    EXPECT_EQ(hudText(oxb::HUD::GetInstance()->GetAmountLabel()), "80,000");

    // The token tab shows the token packs.
    const HostShot tokens = run.shot(210);
    EXPECT_TRUE(shows(tokens, "PurchaseScreen_00/TokenTabOpen", 200, 262, 100, 30));
    EXPECT_TRUE(shows(tokens, "PurchaseScreen_00/Icon_2/01", 68, rowY, 20, 20));

    // Cancelled: the survey over the store; answered, it ticks and goes; the store stays.
    const HostShot survey = run.shot(260);
    EXPECT_TRUE(shows(survey, "GLHSurveyPopUp_00/ContactBtn", 240, 62, 120, 28));
    EXPECT_FALSE(shows(survey, "GLHSurveyPopUp_00/IWasJustTick", 115, 184, 16, 16));
    EXPECT_TRUE(shows(run.shot(280), "GLHSurveyPopUp_00/IWasJustTick", 115, 184, 16, 16));
    const HostShot after = run.shot(350);
    EXPECT_TRUE(shows(after, "PurchaseScreen_00/TokenTabOpen", 200, 262, 100, 30));
    EXPECT_FALSE(shows(after, "GLHSurveyPopUp_00/ContactBtn", 240, 62, 120, 28));
    EXPECT_EQ(analytics.inHouse("gui|survey_popup", 2),
              std::vector<std::string>{"click|click_just_browsing"});
    EXPECT_EQ(user->getTokens(), 0) << "nothing credited for the cancelled pack";
    EXPECT_EQ(server_.requests("InappPurchase.validateGPInAppPurchase").size(), 1u);
}

}  // namespace
