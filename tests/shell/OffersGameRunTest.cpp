// The offers in the game as the host runs it, headless in this process on the game's own pack in
// strict-asset mode, against the local server on loopback with a data folder of this test's own
// (the server's data with the special offer as its only limited-time event). A first run makes a new
// player and collects the welcome. The second start's lobby opens the special offer, drawn from the
// art the event downloaded, counting down; its buy goes through the sandbox store, the server
// validates it and the HUD credits the tier's coins and tokens. Then the lobby's more-games button:
// the row of games is dragged, which opens nothing, and a tap on a tile opens its store link in the
// store app's form.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "game/offers/CrossPromoScreen.h"
#include "game/offers/OfferPopUp.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/state/User.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PackManifest.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HostShot;
using testing_support::ShellHostRun;

// Window pixels of the game's pack: the login prompt's later button, the welcome's Collect, the
// special offer's BuyNow (design 300, 110), the lobby's more-games button (design 150, 30) and the
// more-games row's first tile (design 180, 160).
const std::string kThroughLogin = "880 down 0 480 500\n881 up 0 480 500\n";
std::string tap(int frame, int x, int y) {
    return std::to_string(frame) + " down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " up 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The server's own data with only the special offer among the limited-time events.
std::string specialOfferData() {
    const std::string folder = testing_support::makeUniqueTempFolder("offers-data");
    fs::copy(GLH_SERVER_DATA_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Json::Value events;
    std::ifstream(folder + "/events.json") >> events;
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& event : events["events"]) {
        if (event["data"]["offerType"].asInt() == 2) {
            kept.append(event);
        }
    }
    events["events"] = kept;
    std::ofstream(folder + "/events.json") << events;
    return folder;
}

std::string textOf(const lumora::LMRBMFontLabel* label) {
    return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string() : "";
}

template <typename Screen>
Screen* topmost() {
    const lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    for (std::size_t i = stack->GetScreenCount(); i-- > 0;) {
        if (auto* screen = dynamic_cast<Screen*>(stack->GetScreenAt(i))) {
            return screen;
        }
    }
    return nullptr;
}

class OffersGameRunTest : public testing_support::ShellHostTest {
protected:
    void SetUp() override {
        ShellHostTest::SetUp();
        dataDir_ = specialOfferData();
        server_.emplace(dataDir_);
        ASSERT_TRUE(server_->running());
        setenv("GLH_SERVER_URL", server_->baseUrl().c_str(), 1);
        setenv("GLH_RECEIPT_KEY_FILE", server_->receiptKeyFile().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("GLH_SERVER_URL");
        unsetenv("GLH_RECEIPT_KEY_FILE");
        server_.reset();
        fs::remove_all(dataDir_);
        ShellHostTest::TearDown();
    }
    std::string dataDir_;
    std::optional<testing_support::LocalGameServer> server_;
};

TEST_F(OffersGameRunTest, TheLobbysSpecialOfferIsBoughtAndCreditedAndAMoreGamesTileOpensItsStore) {
    ShellHostRun run("offers-game");
    // In step with the server, so the script's and the hook's frames meet the same screens however
    // slow the machine; the second start a minute after the first.
    run.game().package(GLH_GAME_PACKAGE).arguments({"--strict-assets"}).screenshotEvery(2000);
    run.inStepWith(*server_).frames(1100).script(kThroughLogin + tap(1010, 480, 464));
    ASSERT_EQ(run.run(), 0) << run.output();

    testing_support::resetShellState();
    desktop::DesktopDeviceUtils::reset();
    struct Seen {
        int offerAt = 0;
        std::string countdownAt1000;
        long long coinsBefore = -1, coinsAfter = -1;
        int tokensBefore = -1, tokensAfter = -1;
        int confirmationAt = 0;
        int moreGamesAt = 0;
        float offsetAfterDrag = 0.0f;
    } seen;
    std::string script =
        kThroughLogin + "1000 screenshot offer\n" + tap(1010, 600, 420) +
        "1140 screenshot confirmation\n1150 back\n" + tap(1200, 300, 580) +
        "1250 screenshot more-games\n"
        // A drag of 60 to the left over the tiles, then a tap on the first.
        "1260 down 0 400 310\n1262 move 0 380 310\n1264 move 0 360 310\n1266 move 0 340 310\n"
        "1268 up 0 340 310\n" +
        tap(1400, 360, 320);
    run.inStepWith(*server_, testing_support::kStillClock + 60)
        .frames(1450)
        .script(script)
        .frameHook([&seen](std::uint64_t frame64) {
            const int frame = static_cast<int>(frame64);
            const oxb::User* user = oxb::User::GetInstance();
            if (const oxb::OfferPopUp* offer = topmost<oxb::OfferPopUp>()) {
                if (seen.offerAt == 0)
                    seen.offerAt = frame;
                if (frame == 1000)
                    seen.countdownAt1000 = textOf(offer->GetCountdownLabel());
            }
            if (frame == 1009 && user != nullptr) {
                seen.coinsBefore = user->getCoins();
                seen.tokensBefore = user->getTokens();
            }
            if (seen.confirmationAt == 0 && topmost<oxb::PurchaseConfirmationScreen>() != nullptr) {
                seen.confirmationAt = frame;
            }
            if (frame == 1149 && user != nullptr) {
                seen.coinsAfter = user->getCoins();
                seen.tokensAfter = user->getTokens();
            }
            if (const oxb::CrossPromoScreen* games = topmost<oxb::CrossPromoScreen>()) {
                if (seen.moreGamesAt == 0)
                    seen.moreGamesAt = frame;
                if (frame == 1269)
                    seen.offsetAfterDrag = games->GetVelocity() + games->GetOffset();
            }
        });
    ASSERT_EQ(run.run(), 0) << run.output();

    // The special offer came with the lobby, counting down from the day its event lasts.
    ASSERT_GT(seen.offerAt, 880);
    EXPECT_LT(seen.offerAt, 1000);
    EXPECT_EQ(seen.countdownAt1000.substr(0, 3), "23:") << seen.countdownAt1000;
    const testing_support::PackManifest served(std::string(GLH_SERVED_PACK_DIR) + "/events/special_offer");
    ASSERT_TRUE(served.ok());
    const HostShot offer(run.documents().file("shots/offer.png"));
    ASSERT_TRUE(offer.ok());
    struct Spot {
        const char* frame;
        float x, y, w, h;
    };
    for (const Spot& spot : {Spot{"special_offer_00/Panel", 240, 160, 360, 240},
                             Spot{"special_offer_00/BuyNow", 300, 110, 120, 40},
                             Spot{"special_offer_00/TierArt_0", 140, 170, 100, 100}}) {
        SCOPED_TRACE(spot.frame);
        const testing_support::ManifestFrame frame = served.frame(spot.frame);
        ASSERT_TRUE(frame.found);
        float x = 0, y = 0;
        testing_support::PackManifest::probeInDesign(frame, spot.x, spot.y, spot.w, spot.h, x, y);
        EXPECT_TRUE(testing_support::shotNear(offer, x, y, static_cast<std::uint8_t>(frame.r),
                                              static_cast<std::uint8_t>(frame.g),
                                              static_cast<std::uint8_t>(frame.b), 12));
    }
    // Bought: validated once with the offer's marks, the tier's 240,000 coins and 5 tokens
    // credited, confirmed.
    const Json::Value validations = server_->paramsOf("InappPurchase.validateGPInAppPurchase");
    ASSERT_EQ(validations.size(), 1u);
    EXPECT_EQ(validations[0][1]["itemId"].asString(), "coins_3");
    EXPECT_EQ(validations[0][1]["bundle"]["offerName"].asString(), "LTEM_");
    EXPECT_EQ(validations[0][1]["bundle"]["coins"].asString(), "240000");
    EXPECT_GT(seen.confirmationAt, 1010);
    EXPECT_EQ(seen.coinsAfter - seen.coinsBefore, 240000);
    EXPECT_EQ(seen.tokensAfter - seen.tokensBefore, 5);

    // The more-games screen: dragged (nothing opened), then the first tile's store link.
    EXPECT_GT(seen.moreGamesAt, 1200);
    EXPECT_LT(seen.offsetAfterDrag, 0.0f) << "the drag moved the row";
    EXPECT_EQ(desktop::DesktopDeviceUtils::openedLinks(),
              std::vector<std::string>{"market://details?id=com.kestrane.glimmerhallbingo"});
    const HostShot games(run.documents().file("shots/more-games.png"));
    ASSERT_TRUE(games.ok());
    const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
    const testing_support::ManifestFrame board = pack.frame("CrossPromoScreen_00/Board");
    ASSERT_TRUE(board.found);
    // The first board (64 x 100 points centred on (180, 160)) below its downloaded picture: 12 points
    // in from its left, 84 down from its top, against the sheet's own pixel there.
    const auto own = pack.colourAt(board, 2 * 12, 2 * 84);
    ASSERT_GE(own[0], 0);
    EXPECT_TRUE(
        testing_support::shotNear(games, 180 - 32 + 12, 160 + 50 - 84, static_cast<std::uint8_t>(own[0]),
                                  static_cast<std::uint8_t>(own[1]), static_cast<std::uint8_t>(own[2]), 12));
}

}  // namespace
