/*
 * Credits a tournament prize and runs the popup that shows it. The constructor changes the
 * balance; LoadContent later lays out the screen, fills the fountain, starts the growth and
 * subscribes to the join notification. From then on Update moves the falling coins and Draw paints
 * the frame, and it is Draw that closes the popup, when the coin flight reports its end. The
 * button and the notification share one path, CollectButtonAction, which launches that flight and
 * pays nothing more.
 */
#include "game/competition/TournamentWinPopUp.h"

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/TweenEaseNames.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/audio/AudioEngine.h"
#include "game/analytics/AnalyticManager.h"
#include "game/competition/FinalAnim.h"
#include "game/competition/TournamentsManager.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/social/FBLoginScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"

namespace oxb {
namespace {

constexpr const char* kLayout = "TournamentWinPopUp";
constexpr const char* kFallingCoinAnimation = "TournamentWinPopUp_00/CoinAnimation";
constexpr const char* kFlyingCoinAnimation = "TournamentWinPopUp_00/GoldCoin";
constexpr const char* kPrizeFont = "AdobeClean-BoldSemiCn_40";
constexpr const char* kCoinSound = "award_coin_transfer.wav";
constexpr const char* kSource = "tournament_win";
constexpr float kBackdropAlpha = 0.7f;

}  // namespace

TournamentWinPopUp::TournamentWinPopUp(std::int64_t prize, const std::string& sound, bool)
    : prize_(prize), fallingCoins_(new engine::Array()), sound_(sound) {
    // It draws its own backdrop, by the fade of its growth.
    SetDimBackground(false);
    // Raised before the popup is on screen; CollectButtonAction lowers it, and Draw does so again
    // as it closes the popup.
    HUD::GetInstance()->setIsCollectButtonActive(true);
    if (User* user = User::GetInstance()) {
        user->AddCoins(prize_);
    }
}

TournamentWinPopUp::~TournamentWinPopUp() {
    // A popup destroyed before LoadContent has no observer to take off. One that has loaded must
    // take it off, or the next join would call into a destroyed object.
    if (observing_) {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
            this, TournamentsManager::kJoinNotification);
    }
    fallingCoins_->release();
}

void TournamentWinPopUp::LoadContent() {
    // Its own layout only: no shared frame and no close button.
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    for (int i = 0; i < kFallingCoins; ++i) {
        auto* coin = new FinalAnim();
        coin->PlayAnimationWithName(kFallingCoinAnimation, 0.3f, -1);
        // The texture is looked up by the name the coin itself reports once its animation is set.
        coin->SetTexture(lumora::LMRTextureCache::GetTextureWithName(coin->GetTextureName()));
        // Integer halving gives the coins equal values in pairs: 168 for the first two, 167 for
        // the next two, down to 129 for coins 78 and 79.
        coin->ResetCoin(168 - i / 2);
        fallingCoins_->addObject(coin);
        // The array holds its own reference, so dropping this one leaves it the sole owner and
        // removal in Update lets the coin go.
        coin->release();
    }
    StartTweenIn();
    RevealScreen();
    observing_ = true;
    lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
        this, &TournamentWinPopUp::CollectOnJoin, TournamentsManager::kJoinNotification);
    AnalyticManager::GetInstance()->LogSource(kSource, prize_, 0);
}

void TournamentWinPopUp::PlayPopUpTweenInSound() {
    engine::AudioEngine::instance().playEffect(sound_, false);
}

void TournamentWinPopUp::StartTweenIn() {
    PlayPopUpTweenInSound();
    // Draw multiplies this scale into the backdrop's alpha, so the popup and the darkness come in
    // together from nothing.
    SetScale(0);
    lumora::Tweener::AddTween(lumora::kTweenEaseOutBack, 0.0f, 1.0f, kTweenInUpdates, this, nullptr,
                              &PopUp::UpdateCounter);
}

lumora::LMRBasicObject* TournamentWinPopUp::CreateCustomObject(engine::String* name, engine::String* type,
                                                               int x, int y, int w, int h) {
    (void)h;
    const std::string& kind = type->text();
    if (kind == "rect") {
        prizeLabel_ = new lumora::LMRBMFontLabel(kPrizeFont, static_cast<float>(w) / 2, 1);
        prizeLabel_->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
        prizeLabel_->SetText(GameUtils::FormatNumberWithComma(prize_));
        addDisplayChild(prizeLabel_);
        return prizeLabel_;
    }
    if (kind == "button") {
        collectButton_ = AddLayoutButton(name, x, y, this, &TournamentWinPopUp::CollectButtonAction);
        collectButton_->SetName(name->text());
        return collectButton_;
    }
    return nullptr;
}

void TournamentWinPopUp::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    // The index moves on only past a coin that stays. Removing coin 3 brings the old coin 4 to
    // index 3, and stepping on would skip its update for this frame.
    for (std::size_t i = 0; i < fallingCoins_->count();) {
        auto* coin = static_cast<FinalAnim*>(fallingCoins_->objectAt(i));
        coin->UpdateCoin();
        if (coin->IsDone()) {
            fallingCoins_->removeObjectAt(i);
        } else {
            ++i;
        }
    }
}

void TournamentWinPopUp::Draw() {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const auto w = static_cast<float>(settings->windowWidth);
    const auto h = static_cast<float>(settings->windowHeight);
    // The centre, the four corners in turn and the first corner again: six points for the four
    // triangles that cover the window.
    const engine::Point fan[6] = {{w / 2, h / 2}, {0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
    // At scale 0.5 the alpha is 0.35; at full size it is 0.7.
    lumora::GLUtils::DrawPolygon(fan, 6, 0.0f, 0.0f, 0.0f, GetScale() * kBackdropAlpha, true);
    PopUp::Draw();
    for (engine::Object* coin : *fallingCoins_) {
        static_cast<FinalAnim*>(coin)->Draw();
    }
    // Drawn last, so the flying coins pass over the popup and the fountain. The same call tells
    // when the flight has ended.
    if (flyingCoins_.Draw()) {
        HUD::GetInstance()->setIsCollectButtonActive(false);
        PopUp::ClosePopUp();
    }
}

void TournamentWinPopUp::HandleTouchEndAtX(int x, int y) {
    PopUp::HandleTouchEndAtX(x, y);
}

void TournamentWinPopUp::CollectButtonAction() {
    if (collectButton_) {
        PlayCoinAnim(static_cast<int>(collectButton_->GetCenterX()),
                     static_cast<int>(collectButton_->GetCenterY()));
    }
    HUD::GetInstance()->setIsCollectButtonActive(false);
}

void TournamentWinPopUp::CollectOnJoin(engine::Object*) {
    CollectButtonAction();
}

void TournamentWinPopUp::PlayCoinAnim(int x, int y) {
    engine::AudioEngine::instance().playEffect(kCoinSound, false);
    flyingCoins_.Launch(kFlyingCoinAnimation, {static_cast<float>(x), static_cast<float>(y)}, coinTarget_,
                        kFlyingCoins, kFirstCoinUpdates, kCoinUpdatesApart);
}

void TournamentWinPopUp::ShareButtonAction() {
    PopUp::ClosePopUp();
    GameUtils* state = GameUtils::GetInstance();
    // Without a login the player gets the login screen and this prize is not published.
    if (!state->IsFBLoggedIn()) {
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new FBLoginScreen(true));
        return;
    }
    state->FBBackgroundPublish(
        GameData::GetInstance()->GetPublishFeed("f_3", GameUtils::FormatNumberWithComma(prize_)));
}

}  // namespace oxb
