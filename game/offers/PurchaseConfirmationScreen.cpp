/*
 * Shows what a purchase or an offer-wall reward brought and books the part that falls to this
 * screen. LoadContent lays the screen out, credits the result, then reveals it and asks for lobby
 * data. During layout the three amounts choose which art pieces appear, and the amount labels take
 * their horizontal place from those pieces. Crediting has two branches: club points go to the
 * reward service and the local player, while an offer-wall reward adds coins and is spent at the
 * wall.
 */
#include "game/offers/PurchaseConfirmationScreen.h"

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/analytics/AnalyticManager.h"
#include "game/competition/TournamentsManager.h"
#include "game/platform/TapjoyAdapter.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kTextFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kTitleFont = "BatmanForeverAlternate_22";
constexpr const char* kOfferWallSource = "tapjoy_reward";
constexpr int kPaidSource = 2;
constexpr float kBirdAngle = -15.0f;
constexpr float kTokenLabelShift = 15.0f;
constexpr float kOfferWallCoinScale = 1.2f;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

PurchaseConfirmationScreen::PurchaseConfirmationScreen(int coins, int tokens, int points,
                                                       const std::string& name)
    : tokens_(tokens), coins_(coins), points_(points), name_(name) {}

void PurchaseConfirmationScreen::LoadContent() {
    PopUp::LoadContent();
    LayoutScreen(kLayout, 1);
    // Only the coins-only set lays the bird out: asking for it beside another set reports a missing
    // object, which fails a strict run.
    if (piecesMatch("c")) {
        if (lumora::LMRBasicObject* bird = GetLayoutObjectByName("BirdFlap")) {
            bird->SetRotation(kBirdAngle);
        }
    }
    // This must follow the layout: for an offer-wall reward it hides pieces that the layout
    // created and that the coin text was centred on.
    credit();
    RevealScreen();
    TournamentsManager::GetInstance()->GetLobbyData();
}

void PurchaseConfirmationScreen::credit() {
    // Once however often the popup is loaded: the credit is what it shows.
    if (credited_) {
        return;
    }
    credited_ = true;
    User* user = User::GetInstance();
    // With points, the points alone are booked and the method returns; the coins and tokens of
    // such a purchase are shown but not added here. The local balance is raised along with the
    // service's, so 40 points on a balance of 100 give 140.
    if (points_ > 0) {
        kestrane::KEUserDataManager::GetInstance()->AddKestraneRewardPoints(points_);
        if (user != nullptr) {
            user->setRewardPoints(user->getRewardPoints() + points_);
        }
        AnalyticManager::GetInstance()->LogKRCPointSource(points_, true, name_);
        return;
    }
    // A purchase that earned no points has nothing to credit here.
    if (!offerWall()) {
        return;
    }
    // With a player present, the same number is logged, added and spent: a reward of 250 adds 250
    // coins and takes 250 points off the wall.
    if (coins_ > 0) {
        AnalyticManager::GetInstance()->LogSource(kOfferWallSource, coins_, kPaidSource);
        if (user != nullptr) {
            user->AddCoins(coins_);
            user->SaveOffsets();
        }
        // The wall deducts what was credited, so it does not report the points again.
        TapjoyAdapter::GetInstance()->spendTapPoints(coins_);
    }
    for (const char* name : {"KRC_Logo", "Plus"}) {
        // Walking the whole list hides each object of the name, even when several share it, and
        // passes over a missing one without the report a lookup by name would make.
        for (std::size_t i = 0; i < GetLayoutObjectCount(); ++i) {
            if (GetLayoutObjectAt(i)->GetName() == name) {
                GetLayoutObjectAt(i)->SetVisible(false);
            }
        }
    }
}

// Sets can overlap, since cr ignores the points and c ignores the coins. 500 coins without tokens
// or points match both cr and c; with 20 points they match cr alone. An unknown set matches
// nothing.
bool PurchaseConfirmationScreen::piecesMatch(const std::string& type) const {
    if (type == "tcr")
        return tokens_ != 0 && coins_ != 0;
    if (type == "tr")
        return tokens_ != 0 && coins_ == 0;
    if (type == "cr")
        return tokens_ == 0 && coins_ != 0;
    if (type == "r")
        return tokens_ == 0 && coins_ == 0 && points_ != 0;
    if (type == "c")
        return tokens_ == 0 && points_ == 0;
    return false;
}

// A piece not found at the time of the call counts as 0, so the layout has to create a piece
// before the text that centres on it.
float PurchaseConfirmationScreen::centreXOf(const char* name) const {
    const lumora::LMRBasicObject* object = GetLayoutObjectByName(name);
    return object != nullptr ? object->GetCenterX() : 0.0f;
}

lumora::LMRBasicObject* PurchaseConfirmationScreen::CreateCustomObject(engine::String* name,
                                                                       engine::String* type, int x, int y,
                                                                       int w, int h) {
    const std::string& full = name->text();
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    const std::string& kind = type->text();
    if (kind == "button") {
        // Any button of this layout closes the popup, whatever its name, apart from those passed
        // to the base class above.
        GHButton* button = AddLayoutButton(name, x, y, this, &PopUp::ClosePopUp);
        button->SetName(full);
        return button;
    }
    if (kind == "tcr" || kind == "tr" || kind == "cr" || kind == "r" || kind == "c") {
        // Null leaves the piece out, which lets one layout hold the art of all five sets.
        return piecesMatch(kind) ? CreateBasicObject(name, x, y, false) : nullptr;
    }
    if (kind == "rect") {
        return makeLabel(full, x, y, w);
    }
    return nullptr;
}

lumora::LMRBasicObject* PurchaseConfirmationScreen::makeLabel(const std::string& name, int x, int y, int w) {
    // Creates, fills and attaches a label in one step; the caller may still scale or hide the
    // result. It takes y from the layout entry, while each caller picks its own x.
    auto at = [&](const char* font, float width, float originX, const std::string& text) {
        auto* label = new lumora::LMRBMFontLabel(font, width, 1);
        label->SetOrigin({originX, static_cast<float>(y)});
        label->SetText(text);
        addDisplayChild(label);
        return label;
    };
    const auto fx = static_cast<float>(x);
    const auto fw = static_cast<float>(w);
    if (contains(name, "Title1")) {
        return at(kTextFont, fw / 2, fx, offerWall() ? "YOU HAVE EARNED" : "Your Purchase was Successfull!");
    }
    if (contains(name, "Title2")) {
        return at(kTitleFont, fw / 2, fx, "CONGRATULATIONS!");
    }
    if (contains(name, "cointext")) {
        // A zero amount gets no label, rather than one reading 0 COINS.
        if (coins_ == 0) {
            return nullptr;
        }
        const std::string text = GameUtils::FormatNumberWithComma(coins_) + " COINS";
        if (!offerWall()) {
            return at(kTextFont, fw, centreXOf("Coins"), text);
        }
        // The reward's coin text is centred on the logo, which credit hides afterwards, so the
        // text stands in its place.
        lumora::LMRBMFontLabel* label = at(kTextFont, fw, centreXOf("KRC_Logo"), text);
        label->SetScaleFromCenter(kOfferWallCoinScale);
        return label;
    }
    if (contains(name, "tokentext")) {
        if (tokens_ == 0) {
            return nullptr;
        }
        // The shift moves the text left: a token piece centred at 200 puts the origin at 185.
        return at(kTextFont, fw, centreXOf("Tokens") - kTokenLabelShift, std::to_string(tokens_) + " TOKENS");
    }
    if (contains(name, "pointtext")) {
        lumora::LMRBMFontLabel* label =
            at(kTextFont, fw, centreXOf("KRC_Logo"), GameUtils::FormatNumberWithComma(points_) + " POINTS");
        // For an offer-wall reward the label exists but stays hidden, unlike the coin and token
        // texts, which are not created at all for a zero amount.
        label->SetVisible(!offerWall());
        return label;
    }
    return nullptr;
}

}  // namespace oxb
