/*
 * Shows the result of a jackpot game and pays it out on closing. The prize given to the
 * constructor decides which layout objects CreateCustomObject builds: the winning set with amount
 * and share button, or the set for no prize. Its close and share buttons lead to ClosePopUp, where
 * the coins are added, the win is logged and the HUD is told, all behind the credited_ flag.
 */
#include "game/competition/JackpotWinPopUp.h"

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/audio/AudioEngine.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "JackpotWinPopUp";
constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kFeed = "f_7";
constexpr float kTouchExtra = 10.0f;
}  // namespace

JackpotWinPopUp::JackpotWinPopUp(std::uint64_t prize) : prize_(prize) {}

void JackpotWinPopUp::LoadContent() {
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    StartTweenIn();
    RevealScreen();
}

void JackpotWinPopUp::PlayPopUpTweenInSound() {
    engine::AudioEngine::instance().playEffect(kSound, false);
}

lumora::LMRBasicObject* JackpotWinPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                            int y, int w, int h) {
    const std::string& kind = type->text();
    const bool signedIn = GameUtils::GetInstance()->IsFBLoggedIn();
    // One layout holds both versions of the popup. Objects of the version not wanted get null, so
    // a "btn" is skipped when there is a prize and a "rect" when there is none.
    if (prize_ > 0) {
        if (kind == "button") {
            return PopUp::CreateCustomObject(name, type, x, y, w, h);
        }
        // Without a sign-in the share button and its "text" are left out, while the background and
        // the amount still appear.
        if (kind == "share" && signedIn) {
            shareButton_ = AddLayoutButton(name, x, y, this, &JackpotWinPopUp::ShareToFacebook);
            return shareButton_;
        }
        if (kind == "bg" || (kind == "text" && signedIn)) {
            return CreateBasicObject(name, x, y, false);
        }
        if (kind == "rect") {
            auto* label = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w / 2), 1);
            label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
            label->SetColor(1.0f, 0.82f, 0.185f, 1.0f);
            label->SetText(GameUtils::FormatNumberWithComma(static_cast<std::int64_t>(prize_)));
            addDisplayChild(label);
            return label;
        }
        return nullptr;
    }
    if (kind == "btn") {
        // ClosePopUp is virtual, so the pointer to the base member still reaches this class's
        // override and its crediting.
        GHButton* close = AddLayoutButton(name, x, y, this, &PopUp::ClosePopUp);
        close->SetTouchExtraOffsetX(kTouchExtra);
        close->SetTouchExtraOffsetY(kTouchExtra);
        return close;
    }
    if (kind == "ok") {
        return AddLayoutButton(name, x, y, this, &PopUp::ClosePopUp);
    }
    if (kind == "oops") {
        return CreateBasicObject(name, x, y, false);
    }
    return nullptr;
}

// Closes the popup after publishing, so sharing also pays the prize; the player needs no second
// button.
void JackpotWinPopUp::ShareToFacebook() {
    engine::Dictionary* post = GameData::GetInstance()->GetPublishFeed(
        kFeed, GameUtils::FormatNumberWithComma(static_cast<std::int64_t>(prize_)));
    // Without its feed row there is nothing to post; the prize is paid all the same.
    if (post != nullptr) {
        GameUtils::GetInstance()->FBBackgroundPublish(post);
    }
    ClosePopUp();
}

void JackpotWinPopUp::ClosePopUp() {
    // The flag is set before the calls below, so a close that comes back in through one of them
    // cannot credit again. A popup with a prize of 0 takes this path too, adding 0 coins and
    // logging 0.
    if (!credited_ && !IsClosing()) {
        credited_ = true;
        if (User* user = User::GetInstance()) {
            user->AddCoins(static_cast<long long>(prize_));
        }
        AnalyticManager::GetInstance()->LogSource(kSource, static_cast<std::int64_t>(prize_), 0);
        HUD::GetInstance()->AddLevelUpPopUp();
    }
    // Outside the guard, so a repeated call still reaches the base class but pays nothing more.
    PopUp::ClosePopUp();
}

}  // namespace oxb
