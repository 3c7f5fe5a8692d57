/*
 * Shows an award of coins, pays it out once and plays the coins' flight. Pressing Collect credits
 * the amount, starts the flight and leaves DrawPopUp to close the popup when the flight reports
 * its end; closing by another route credits inside ClosePopUp. Two flags keep this straight:
 * credited_ guards the payment, while collecting_ blocks touches and a second flight. The layout
 * must be read before Collect is handled, because it supplies both the button the coins start from
 * and the point they fly to.
 */
#include "game/offers/FreeCoinsScreen.h"

#include <string>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Random.h"
#include "game/analytics/AnalyticManager.h"
#include "game/offers/TweeningParticle.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"

namespace oxb {

namespace {
constexpr const char* kFont = "AdobeClean-BoldSemiCn_25";
constexpr const char* kCoinSound = "award_coin_transfer.wav";
constexpr float kCloseTouchExtra = 10.0f;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

FreeCoinsScreen::FreeCoinsScreen(freeCoinsType kind, int amount) : amount_(amount), kind_(kind) {}

FreeCoinsScreen::~FreeCoinsScreen() = default;

std::string FreeCoinsScreen::AmountText(int amount) {
    return GameUtils::FormatNumberWithComma(amount) + " FREE COINS";
}

const char* FreeCoinsScreen::SourceOf(freeCoinsType kind) {
    return kind == FriendInviteReward ? "friendinvite_reward" : "ooc_bonus";
}

void FreeCoinsScreen::LoadContent() {
    LayoutScreen(kLayout, 1);
    StartTweenIn();
    RevealScreen();
}

lumora::LMRBasicObject* FreeCoinsScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                            int y, int w, int) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    if (kind == "rect") {
        auto* label = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w), 1);
        label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
        label->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
        label->SetText(AmountText(amount_));
        addDisplayChild(label);
        return label;
    }
    // A point makes no display object; it only records where the coins land. Without one in the
    // layout the target stays at (0, 0).
    if (kind == "point") {
        coinTarget_ = {static_cast<float>(x), static_cast<float>(y)};
        return nullptr;
    }
    if (kind == "button") {
        GHButton* button = nullptr;
        if (contains(full, "Close")) {
            button = AddLayoutButton(name, x, y, this, &FreeCoinsScreen::CloseButtonAction);
            button->SetTouchExtraOffsetX(kCloseTouchExtra);
            button->SetTouchExtraOffsetY(kCloseTouchExtra);
        } else if (contains(full, "Collect")) {
            button = AddLayoutButton(name, x, y, this, &FreeCoinsScreen::CollectButtonAction);
        }
        if (button != nullptr) {
            button->SetName(full);
        }
        return button;
    }
    // The layout holds a picture for each kind of award, and only the one that matches kind_ is
    // created.
    if ((kind == "new" && kind_ == OutOfCoinsBonus) || (kind == "invite" && kind_ == FriendInviteReward)) {
        return CreateBasicObject(name, x, y, false);
    }
    return nullptr;
}

void FreeCoinsScreen::credit() {
    if (credited_) {
        return;
    }
    // Set before the payment, so the later call from ClosePopUp after a Collect finds it set and
    // adds nothing.
    credited_ = true;
    engine::AudioEngine::instance().playEffect(kCoinSound, false);
    if (User* user = User::GetInstance()) {
        user->AddCoins(amount_);
        user->SetOOCBonusAwardedFlag();
    }
    AnalyticManager::GetInstance()->LogSource(SourceOf(kind_), amount_, 0);
}

void FreeCoinsScreen::CollectButtonAction() {
    if (collecting_ || IsClosing()) {
        return;
    }
    // Paying before the flight means the amount doesn't depend on the animation reaching its end.
    credit();
    PlayCoinAnim();
}

void FreeCoinsScreen::CloseButtonAction() {
    ClosePopUp();
}

// Credits before handing over to the base class, so any route that closes through this method pays
// the award. The closing test makes repeated calls harmless, such as one from DrawPopUp on a later
// frame.
void FreeCoinsScreen::ClosePopUp() {
    if (IsClosing()) {
        return;
    }
    credit();
    PopUp::ClosePopUp();
}

void FreeCoinsScreen::PlayCoinAnim() {
    collecting_ = true;
    const GHButton* collect = GetGHButtonByName("Collect");
    // The centre is cut to whole points; without a Collect button the coins start around (0, 0).
    const float cx = collect != nullptr ? static_cast<float>(static_cast<int>(collect->GetCenterX())) : 0.0f;
    const float cy = collect != nullptr ? static_cast<float>(static_cast<int>(collect->GetCenterY())) : 0.0f;
    engine::Random::RandR& random = engine::Random::rand();
    engine::Random::Mt19937& cosmetic = engine::Random::cosmetic();
    for (int i = 0; i < kCoins; ++i) {
        auto* coin = new TweeningParticle();
        coin->PlayAnimationWithName(std::string(kCoinAnimation), 0.5f, -1);
        coin->SetTexture(lumora::LMRTextureCache::GetTextureWithName(coin->GetTextureName()));
        const std::int32_t frame = random.next();
        if (coin->GetMaxFrames() > 0) {
            coin->SetFrame(frame % coin->GetMaxFrames());
        }
        // The flights last 20, 28, 36, 44 and 52 steps, so the coins land one after another
        // although they start together.
        const int steps = kFirstCoinSteps + kCoinStepsApart * i;
        // Each start is shifted by -19 to 19 on both axes so the coins don't lie exactly on top of
        // each other. These draws come from the cosmetic generator and so take none from rand().
        const bool negativeX = (cosmetic.next() & 1U) != 0;
        const bool negativeY = (cosmetic.next() & 1U) != 0;
        const auto dx = static_cast<float>(cosmetic.next() % 20);
        const auto dy = static_cast<float>(cosmetic.next() % 20);
        // One of three sizes: 0.4, 0.5 or 0.6.
        coin->SetScalingFactor(static_cast<float>(random.next() % 3 + 4) / 10.0f);
        coin->AddTweenFrom({cx + (negativeX ? -dx : dx), cy + (negativeY ? -dy : dy)}, coinTarget_,
                           static_cast<float>(steps));
        coins_.Add(coin);
        // Gives up the reference from new, leaving the coin to coins_.
        coin->release();
    }
}

void FreeCoinsScreen::HandleTouchAtX(int x, int y) {
    // Touches are dropped during the flight, so the Close button can't cut it short.
    if (collecting_) {
        return;
    }
    PopUp::HandleTouchAtX(x, y);
}

void FreeCoinsScreen::DrawPopUp() {
    HUD::GetInstance()->DrawAmountDisplay();
    if (coins_.Draw()) {
        ClosePopUp();
    }
}

}  // namespace oxb
