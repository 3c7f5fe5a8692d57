/*
 * Plays a jackpot picture with a burst of coins and then closes itself. LoadContent lays out the
 * picture and fills coins_; Update moves the coins and removes the finished ones, and once none
 * are left it runs closeCountdown_ down to the closing. The coins are kept only in coins_, so this
 * class has to update and draw them itself.
 */
#include "game/competition/JackpotWinnerScreen.h"

#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/TweenEaseNames.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/audio/AudioEngine.h"
#include "game/competition/FinalCoinAnim.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "JackpotWinnerScreen";
constexpr const char* kCoinAnimation = "JackpotWinnerScreen_00/CoinAnimation";
}  // namespace

JackpotWinnerScreen::JackpotWinnerScreen(const std::string& sound)
    : sound_(sound), coins_(new engine::Array()) {
    // Draw darkens the window itself, in step with the scale.
    SetDimBackground(false);
}

JackpotWinnerScreen::~JackpotWinnerScreen() {
    coins_->release();
}

void JackpotWinnerScreen::LoadContent() {
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    for (int i = 0; i < kCoins; ++i) {
        auto* coin = new FinalCoinAnim();
        coin->PlayAnimationWithName(std::string(kCoinAnimation), 0.3f, -1);
        coin->SetTexture(lumora::LMRTextureCache::GetTextureWithName(coin->GetTextureName()));
        // Integer halving gives the coins values in pairs: 168 for the first two, 167 for the next
        // two, down to 129 for the last two.
        coin->ResetCoin(168 - i / 2);
        coins_->addObject(coin);
        coin->release();
    }
    StartTweenIn();
    RevealScreen();
}

lumora::LMRBasicObject* JackpotWinnerScreen::CreateCustomObject(engine::String* name, engine::String* type,
                                                                int x, int y, int, int) {
    return type->text() == "jackpot" ? CreateBasicObject(name, x, y, false) : nullptr;
}

void JackpotWinnerScreen::PlayPopUpTweenInSound() {
    engine::AudioEngine::instance().playEffect(sound_, false);
}

void JackpotWinnerScreen::StartTweenIn() {
    PlayPopUpTweenInSound();
    // The scale starts at 0 so that the popup is not seen at full size before the tween's first
    // update.
    SetScale(0.0f);
    lumora::Tweener::AddTween(lumora::kTweenEaseOutBack, 0.0f, 1.0f, kTweenInUpdates, this, nullptr,
                              &PopUp::UpdateCounter);
}

void JackpotWinnerScreen::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    // The index stays put after a removal, because the next coin has moved into that place;
    // advancing it would skip that coin's update.
    for (std::size_t i = 0; i < coins_->count();) {
        auto* coin = static_cast<FinalCoinAnim*>(coins_->objectAt(i));
        coin->UpdateCoin();
        if (coin->IsDone()) {
            coins_->removeObjectAt(i);
        } else {
            ++i;
        }
    }
    // The update that removes the last coin already counts, taking 5 to 4, so the popup closes on
    // the fourth update after it. At 0 the test fails, and ClosePopUp is not called from here
    // again.
    if (coins_->count() == 0 && closeCountdown_ > 0 && --closeCountdown_ == 0) {
        ClosePopUp();
    }
}

void JackpotWinnerScreen::Draw() {
    if (!IsClosing() || GetScale() > 0.0f) {
        // The darkness follows the scale: 0.35 at half size, 0.7 at full size.
        DrawWindowDim(0.7f * GetScale());
    }
    PopUp::Draw();
    for (engine::Object* coin : *coins_) {
        static_cast<FinalCoinAnim*>(coin)->Draw();
    }
}

void JackpotWinnerScreen::HandleTouchEndAtX(int, int) {}

}  // namespace oxb
