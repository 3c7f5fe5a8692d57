/*
 * Runs a timed celebration in which growth, display time and closing follow one another. Loading
 * builds the layout, with CreateCustomObject supplying the amount and the rays, then fills the
 * coin array and starts the growth. Update moves the coins from the start but counts display time
 * only while no tween runs. The timer and a touch both end in Finish, which may queue a share
 * offer before it closes the popup.
 */
#include "game/machines/popups/BigWinPopUp.h"

#include <utility>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/audio/AudioEngine.h"
#include "game/machines/popups/FallingCoins.h"
#include "game/social/ExplicitOGPopUp.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "BigWinPopUp";
constexpr const char* kCoinAnimation = "BigWinPopUp_00/coinSpin";
constexpr const char* kFont = "AdobeClean-BoldSemiCn_40";
constexpr float kRayStep = 20.0f;
}  // namespace

BigWinPopUp::BigWinPopUp(std::int64_t win, std::string sound, bool outsideFreeSpinsFlag)
    : winAmount(win),
      outsideFreeSpins(outsideFreeSpinsFlag),
      coins(new engine::Array()),
      tweenInSound(std::move(sound)) {
    // This popup dims the screen itself, more lightly.
    SetDimBackground(false);
}

BigWinPopUp::~BigWinPopUp() {
    // Make leaves the coins to the array alone, so giving up this one reference releases them too.
    engine::assignRetained(coins, nullptr);
}

void BigWinPopUp::LoadContent() {
    // Not the shared frame: the popup's own layout alone.
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    FallingCoins::Make(coins, kCoinAnimation);
    StartTweenIn();
    RevealScreen();
}

void BigWinPopUp::StartTweenIn() {
    PlayPopUpTweenInSound();
    // Growth must start from zero, or the popup could show at full size first; ease-out-back then
    // passes 1 before it settles there.
    SetScale(0.0f);
    lumora::Tweener::AddTween(lumora::kTweenEaseOutBack, 0.0f, 1.0f, kTweenInUpdates, this, nullptr,
                              &PopUp::UpdateCounter);
}

void BigWinPopUp::PlayPopUpTweenInSound() {
    engine::AudioEngine::instance().playEffect(tweenInSound, false);
}

lumora::LMRBasicObject* BigWinPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                        int y, int w, int h) {
    const std::string& kind = type->text();
    if (kind == "rect") {
        auto* label = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w / 2), 1);
        label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
        label->SetText(GameUtils::FormatNumberWithComma(winAmount));
        label->SetName(name->text());  // the layout says it stands over the rays
        addDisplayChild(label);
    } else if (kind == "coin") {
        // The rays are created as animated only if the frame cache knows their name as an
        // animation.
        const bool animated =
            lumora::LMRSpriteFrameCache::GetInstance()->SpriteAnimationByName(name) != nullptr;
        for (int i = 0; i < kRays; ++i) {
            lumora::LMRBasicObject* ray = CreateBasicObject(name, x + w / 4, y, animated);
            // The copies share one position and one rotation centre, so the angle alone fans them
            // out: ray 0 stands at 0, ray 3 at 60.
            ray->SetRotationCenter(0.0f, static_cast<float>(h / 4));
            ray->SetRotation(static_cast<float>(i) * kRayStep);
        }
    }
    return nullptr;
}

void BigWinPopUp::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    // Runs before the tween check, so the coins also fall during the growth. 50 growth updates and
    // 200 counted ones at 3 units make 750, enough to bring a coin from 639 below 0.
    FallingCoins::Fall(coins);
    if (IsTweening()) {
        return;
    }
    // The test uses the count from before this update: the first update after the growth tests 0,
    // and the 201st tests 200 and closes.
    const std::int32_t counted = frameCount++;
    if (counted >= kAutoCloseFrames) {
        Finish();
    }
}

void BigWinPopUp::Draw() {
    // Drawn first so that it darkens only what lies below the popup. At half scale the alpha is
    // 0.2, at full scale 0.4.
    DrawWindowDim(GetScale() * kDimAlpha);
    PopUp::Draw();
    FallingCoins::Draw(coins);
}

void BigWinPopUp::HandleTouchEndAtX(int x, int y) {
    PopUp::HandleTouchEndAtX(x, y);
    if (!IsTweening() && frameCount > kTouchCloseFrames - 1) {
        Finish();
    }
}

void BigWinPopUp::Finish() {
    // A touch and the timer can both arrive here, so a popup that is already closing must not
    // queue a second offer.
    if (IsClosing()) {
        return;
    }
    GameUtils* state = GameUtils::GetInstance();
    if (state->IsFBLoggedIn() && !state->getIsBigWinOGShown() && !state->getJackpotHit()) {
        auto* share = new ExplicitOGPopUp("BigWin", winAmount);
        // Index 0 puts the offer ahead of popups already waiting; the release then leaves it to
        // the queue.
        state->getPopupQueue()->insertObject(share, 0);
        share->release();
    }
    ClosePopUp();
}

}  // namespace oxb
