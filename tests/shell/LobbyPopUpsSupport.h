#pragma once

// The lobby's popups under test: a lobby over three ready tiles for a fresh player on a frozen
// server clock, limited-time events as the event manager hands them over, the event's sale-button
// sheet in the documents' "LtemResources", and the popups' road through the stack.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "engine/platform/Clock.h"
#include "game/competition/KRCStatus.h"
#include "game/competition/KRCWelcome.h"
#include "game/offers/CrossPromoPopUp.h"
#include "game/offers/NPSPopUp.h"
#include "game/offers/OfferPopUp.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/popups/RateUsScreen.h"
#include "game/shell/popups/TutorialScreen.h"
#include "game/shell/popups/WelcomeScreen.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/gamedata/sheets/MobileDefaultsVO.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "tests/shell/LobbyTileSupport.h"
#include "tests/shell/OfferArtSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace testing_support {

// What a stacked screen is, by the class names the queue pushes.
inline std::string screenKind(const lumora::LMRGameScreen* screen) {
    if (dynamic_cast<const oxb::WelcomeScreen*>(screen))
        return "WelcomeScreen";
    if (dynamic_cast<const oxb::NPSPopUp*>(screen))
        return "NPSPopUp";
    if (dynamic_cast<const oxb::OfferPopUp*>(screen))
        return "OfferPopUp";
    if (const auto* cart = dynamic_cast<const oxb::PurchaseScreen*>(screen)) {
        return "PurchaseScreen " + std::to_string(cart->getPanel()) + " '" + cart->getTag() + "'";
    }
    if (dynamic_cast<const oxb::KRCWelcome*>(screen))
        return "KRCWelcome";
    if (const auto* status = dynamic_cast<const oxb::KRCStatus*>(screen)) {
        return status->getFromRecord() ? "KRCStatus true" : "KRCStatus false";
    }
    if (dynamic_cast<const oxb::RateUsScreen*>(screen))
        return "RateUsScreen";
    if (dynamic_cast<const oxb::CrossPromoPopUp*>(screen))
        return "CrossPromoPopUp";
    if (const auto* tutorial = dynamic_cast<const oxb::TutorialScreen*>(screen)) {
        return "TutorialScreen " + std::to_string(tutorial->GetStep());
    }
    if (dynamic_cast<const oxb::MachineSelectionScreen*>(screen))
        return "MachineSelectionScreen";
    return "other";
}

// A limited-time event arriving, as the event manager enables it ("data" is the offer); the caller
// holds the event, which the game state does not.
inline kestrane::LTEMEventVO* arriveEvent(const std::string& eventId, const std::string& offerJson,
                                          long long remainingTime = 7200) {
    auto* event = new kestrane::LTEMEventVO();
    event->InitWithDictionary(parseObject(R"({"eventId": ")" + eventId +
                                          R"(", "type": "popup", "remainingTime": )" +
                                          std::to_string(remainingTime) + R"(, "data": )" + offerJson + "}"));
    oxb::GameUtils::GetInstance()->GetLTEventData(event);
    return event;
}

// A cross-promotion event (availability type 3) whose resource is the fixture's "cross_promo", as
// the event manager enables it; the caller holds the event, which the game state does not.
inline kestrane::LTEMEventVO* arriveCrossPromotion(
    const std::string& gameUrl = "https://example.com/other-game") {
    auto* event = new kestrane::LTEMEventVO();
    event->InitWithDictionary(parseObject(
        R"({"eventId": "promo", "type": "popup", "remainingTime": 7200, "data": {"availabilityType": 3,)"
        R"( "crossPromoResource": "cross_promo", "gameUrl": ")" +
        gameUrl + R"("}})"));
    oxb::GameUtils::GetInstance()->GetCrossPromoEventData(event);
    return event;
}

// A sale offer of a type, with the fixture's button at (440, 70) and its countdown from (300, 70),
// below the tiles, and the offers' fixture art as its popups' resources.
inline std::string saleOffer(int type, const std::string& more = "", const char* texture = "sale_button") {
    return R"({"offerType": )" + std::to_string(type) + R"(, "saleButtonTexture": ")" + texture +
           R"(", "saleButtonName": "SaleButton", "saleButtonPosX": 440, "saleButtonPosY": 70,)"
           R"( "expireInTextPosX": 300, "expireInTextPosY": 70, "flashSaleResourceName": "special_offer",)"
           R"( "npsResourceName": "starter_pack")" +
           (more.empty() ? "" : ", " + more) + "}";
}

// The event resources' sale-button sheet, downloaded into the documents' "LtemResources".
inline void downloadSaleButton() {
    const std::string folder = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("LtemResources");
    std::filesystem::create_directories(folder);
    for (const char* file : {"sale_button-hd.png", "sale_button-hd.json"}) {
        std::filesystem::copy_file(std::string(GLH_FIXTURES_DIR) + "/events/" + file, folder + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The sheets the lobby's popups read: a welcome bonus of 25,000, kept by the game data.
inline void setWelcomeSheets() {
    setShellSheets(R"({"mobileDefaults": [{"id": 1, "welcomeBonus": 25000}]})");
    oxb::GameData::GetInstance()->setMobileDefaults(
        kestrane::KEGameDataManager::GetVOArray<kestrane::MobileDefaultsVO>("mobileDefaults"));
}

// A shell test of the lobby and the popups it queues.
class LobbyPopUpsTest : public ShellTest {
protected:
    static constexpr std::int64_t kNow = 1'800'000'000;
    static constexpr int kWelcomeBonus = 25000;

    void SetUp() override {
        ShellTest::SetUp();
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        kestrane::KEUserDataManager::GetInstance()->SetServerTime(static_cast<double>(kNow));
        user_ = installNewUser();
        desktop::DesktopDeviceUtils::setGameVersion("1.0");
        oxb::MachineAssetJobs::SetForTesting(&jobs_);
        configureLobbyStrip(jobs_, "PPP");
        setWelcomeSheets();
        downloadOfferArt();
    }
    void TearDown() override {
        lumora::LMRLoadingScreen::GetInstance()->Reset();
        oxb::MachineAssetJobs::SetForTesting(nullptr);
        oxb::GameData::GetInstance()->setMachineConfig(nullptr);
        oxb::GameData::GetInstance()->setMobileDefaults(nullptr);
        kestrane::KestraneRewardsClubManager::GetInstance()->Reset();
        ShellTest::TearDown();
        for (kestrane::LTEMEventVO* event : events_) {
            event->release();
        }
        engine::Clock::useSystemTime();
    }

    kestrane::LTEMEventVO* arriveCrossPromo() {
        events_.push_back(arriveCrossPromotion());
        return events_.back();
    }
    // A returning player: the welcome bonus given, so the queue's other rows can come.
    void welcomeGiven() { user_->setWelcomeBonusAwarded(true); }
    static void advanceSeconds(std::int64_t seconds) { engine::Clock::advanceMilliseconds(seconds * 1000); }

    // An event arriving, as the event manager enables it ("data" is the offer).
    kestrane::LTEMEventVO* arrive(const std::string& eventId, const std::string& offerJson,
                                  long long remainingTime = 7200) {
        kestrane::LTEMEventVO* event = arriveEvent(eventId, offerJson, remainingTime);
        events_.push_back(event);
        return event;
    }

    // A lobby entry: content loaded and its first frame, which takes the first queue step.
    oxb::MachineSelectionScreen* enterLobby() {
        auto* lobby = push(new oxb::MachineSelectionScreen(false));
        frames(1);
        return lobby;
    }
    static lumora::LMRGameScreen* top() {
        const std::size_t count = stack()->GetScreenCount();
        return count > 0 ? stack()->GetScreenAt(count - 1) : nullptr;
    }
    static std::string topKind() { return screenKind(top()); }
    // The stack's screens from the bottom, by kind.
    static std::vector<std::string> stackKinds() {
        std::vector<std::string> kinds;
        for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
            kinds.push_back(screenKind(stack()->GetScreenAt(i)));
        }
        return kinds;
    }
    // Grown, a tap on the top popup's close button (the back key for one without a registered close
    // button, as the special offer), the shrink and its first frame at scale 0, then the frame in
    // which the lobby takes the next step. A popup that left at once for want of its art, or that
    // closed by itself meanwhile, is only waited for.
    static void closeTopThroughItsButton() {
        auto* popup = dynamic_cast<oxb::PopUp*>(top());
        ASSERT_NE(popup, nullptr) << topKind();
        if (popup->IsExiting()) {
            frames(2);
            return;
        }
        frames(oxb::PopUp::kTweenInUpdates + 1);
        if (!popup->IsClosing()) {
            if (oxb::GHButton* close = popup->GetCloseButton()) {
                tapDesign(close->GetCenterX(), close->GetCenterY());
            } else {
                backKey();
                frames(1);
            }
        }
        ASSERT_TRUE(popup->IsClosing()) << topKind();
        frames(oxb::PopUp::kTweenOutUpdates + 3);
    }

    oxb::User* user_ = nullptr;
    ScriptedAssetJobs jobs_;
    std::vector<kestrane::LTEMEventVO*> events_;
};

}  // namespace testing_support
