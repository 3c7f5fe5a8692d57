/*
 * Shows a won amount with falling coins and may take a share choice. The constructor settles
 * share_ first, because the layout built in LoadContent creates buttons and labels according to
 * it. Update moves the coins and counts the frames outside a tween. Closing goes through Leave
 * from three places: the frame count, a touch and the collect button. Leave starts the closing and
 * then offers the follow-up share popup for the two bonus styles.
 */
#include "game/machines/popups/YouWonPopUp.h"

#include <utility>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/MatrixStack.h"
#include "game/analytics/AnalyticManager.h"
#include "game/machines/popups/FallingCoins.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/social/ExplicitOGPopUp.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/analytics/KESlotsAnalyticsManager.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "YouWonPopUp";
constexpr const char* kCoinAnimation = "YouWonPopUp_00/coinSpin";
constexpr const char* kAmountFont = "AdobeClean-BoldSemiCn_25";
constexpr const char* kShareFont = "AdobeClean-BoldSemiCn_12";
constexpr float kTouchExtra = 10.0f;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

const char* pictureOf(YouWonStyle style) {
    switch (style) {
        case YouWonFireBonus:
            return "YouWonPopUp_00/BonusWin/Congratulations_00";
        case YouWonIceBonus:
            return "YouWonPopUp_00/BonusWin/Congratulations_01";
        case YouWonTransformation:
            return "YouWonPopUp_00/TransformationBonus";
        default:
            return nullptr;
    }
}

bool plainShareAllowed() {
    const User* user = User::GetInstance();
    return user != nullptr && user->CanSharePost(0);
}
}  // namespace

YouWonPopUp::YouWonPopUp(std::int64_t amount, std::string sound, YouWonStyle style, bool flag)
    : amount_(amount),
      style_(style),
      coins_(new engine::Array()),
      tweenInSound_(std::move(sound)),
      shareKind_(static_cast<int>(style) + 1) {
    (void)flag;
    // Sharing is offered only for a nonzero win, with a Facebook login, a user, and that user's
    // permission for this kind of post. recordKind reads style_ and shareKind_, which the
    // initialiser list has already set: a plain win asks for kind 0, a transformation for 3 + 1 =
    // 4.
    const User* user = User::GetInstance();
    share_ = amount_ != 0 && GameUtils::GetInstance()->IsFBLoggedIn() && user != nullptr &&
             user->CanSharePost(recordKind());
    // The bonus games offer their own share popup instead.
    if (style_ == YouWonFireBonus || style_ == YouWonIceBonus) {
        share_ = false;
    }
}

YouWonPopUp::~YouWonPopUp() {
    engine::assignRetained(coins_, nullptr);
}

void YouWonPopUp::LoadContent() {
    // Not the shared frame: the popup's own layout alone.
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    // The mark starts out matching share_, and ShareButtonAction keeps the two in step.
    if (lumora::LMRBasicObject* checkmark = GetLayoutObjectByName("checkmark")) {
        checkmark->SetVisible(share_);
    }
    if (lumora::LMRBasicObject* picture = GetLayoutObjectByName("Congratulations")) {
        if (const char* frame = pictureOf(style_)) {
            picture->LoadFrameWithName(frame);
            picture->SetTexture(lumora::LMRTextureCache::GetTextureWithName(picture->GetTextureName()));
        } else {
            // A style without a picture of its own holds the layout object on its first frame.
            picture->SetFrame(0);
            picture->Pause();
        }
    }
    if (style_ == YouWonTransformation) {
        AnalyticManager::GetInstance()->LogSource("bonus_round_win", amount_, 0);
        const User* user = User::GetInstance();
        kestrane::KESlotsAnalyticsManager::GetInstance()->TrackKontagentEvent(
            "slots_game_action", "machine_TRANSFORMATION", "scatter_bonus", "win_awarded",
            std::to_string(user != nullptr ? user->getLevel() : 0), std::to_string(amount_), "");
    }
    // A zero win makes no coins, and Update and Draw test the same amount before they touch the
    // array.
    if (amount_ != 0) {
        FallingCoins::Make(coins_, kCoinAnimation);
    }
    StartTweenIn();
    RevealScreen();
}

lumora::LMRBasicObject* YouWonPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                        int y, int w, int h) {
    (void)h;
    const std::string& full = name->text();
    const std::string& kind = type->text();
    if (kind == "button") {
        if (contains(full, "Collect")) {
            // A plain win without a share offer gets no button, which is why Update and
            // HandleTouchEndAtX have their own ways to close it.
            if (style_ == YouWonPlain && !share_) {
                return nullptr;
            }
            GHButton* button = AddLayoutButton(name, x, y, this, &YouWonPopUp::CollectButtonAction);
            button->SetName(full);
            return button;
        }
        if (contains(full, "Share") && share_) {
            GHButton* button = AddLayoutButton(name, x, y, this, &YouWonPopUp::ShareButtonAction);
            button->SetTouchExtraOffsetX(kTouchExtra);
            button->SetTouchExtraOffsetY(kTouchExtra);
            button->SetName(full);
            return button;
        }
        return nullptr;
    }
    if (kind == "rect") {
        if (contains(full, "Score")) {
            auto* label = new lumora::LMRBMFontLabel(kAmountFont, static_cast<float>(w), 1);
            label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
            label->SetText(GameUtils::FormatNumberWithComma(amount_));
            // Labels join the display children here, whereas buttons are returned to the caller.
            addDisplayChild(label);
        } else if (share_) {
            auto* label = new lumora::LMRBMFontLabel(kShareFont, static_cast<float>(w), 0);
            label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
            label->SetText("Share");
            addDisplayChild(label);
        }
    }
    return nullptr;
}

void YouWonPopUp::PlayPopUpTweenInSound() {
    engine::AudioEngine::instance().playEffect(tweenInSound_, false);
}

void YouWonPopUp::ApplyGLTransformations() {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    // The part of the screen height that the scale has yet to cover: the full height at scale 0, a
    // quarter at 0.75, nothing at 1.
    const float drop =
        static_cast<float>(settings->designHeight) * (1.0f - GetScale()) * settings->getResolutionHandler();
    engine::MatrixStack::instance().translate(0.0f, -drop, 0.0f);
}

void YouWonPopUp::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    if (amount_ != 0) {
        FallingCoins::Fall(coins_);
    }
    if (IsTweening()) {
        return;
    }
    // The value before the increment is tested, so the 201st frame outside a tween is the first
    // that can close the popup. The user's permission is asked for afresh instead of reading
    // share_: the player may have cleared share_ with the button while Collect is still there, and
    // that must not close the popup.
    const std::int32_t counted = frameCount_++;
    if (counted >= kAutoCloseFrames && style_ == YouWonPlain &&
        (!GameUtils::GetInstance()->IsFBLoggedIn() || !plainShareAllowed())) {
        Leave();
    }
}

void YouWonPopUp::Draw() {
    PopUp::Draw();
    if (!IsTweening() && amount_ != 0) {
        FallingCoins::Draw(coins_);
    }
}

void YouWonPopUp::HandleTouchEndAtX(int x, int y) {
    PopUp::HandleTouchEndAtX(x, y);
    // Passes once frameCount_ has reached 100, so an early touch cannot dismiss the win. Being
    // signed out is not enough here: a signed-out user who may still share waits for the frame
    // limit in Update.
    if (!IsTweening() && frameCount_ > kTouchCloseFrames - 1 && style_ == YouWonPlain &&
        !plainShareAllowed()) {
        Leave();
    }
}

void YouWonPopUp::ShareButtonAction() {
    // Flips only the choice; the buttons laid out from the first value of share_ stay.
    share_ = !share_;
    if (lumora::LMRBasicObject* checkmark = GetLayoutObjectByName("checkmark")) {
        checkmark->SetVisible(share_);
    }
}

void YouWonPopUp::CollectButtonAction() {
    // A press during the closing is ignored, or the win could be posted again.
    if (IsClosing()) {
        return;
    }
    if (share_) {
        const char* feed = style_ == YouWonTransformation ? "f_8" : "f_2";
        GameUtils::GetInstance()->FBBackgroundPublish(
            GameData::GetInstance()->GetPublishFeed(feed, GameUtils::FormatNumberWithComma(amount_)));
        if (User* user = User::GetInstance()) {
            // Recorded under the same kind that the constructor passes to CanSharePost, so both
            // look at one record.
            user->SetSharePost(recordKind());
        }
    }
    Leave();
}

void YouWonPopUp::Leave() {
    // Callers can overlap: a touch may press Collect in the base handler and then reach the test
    // in HandleTouchEndAtX. This check lets only the first of them start the closing.
    if (IsClosing()) {
        return;
    }
    HUD::GetInstance()->setIsCollectButtonActive(false);
    ClosePopUp();
    ShowExplicitOGPopUp();
}

// Only the fire and ice styles set kind, and each is skipped once its flag in GameUtils is set.
// The flags are read here, not written.
void YouWonPopUp::ShowExplicitOGPopUp() {
    GameUtils* state = GameUtils::GetInstance();
    if (!state->IsFBLoggedIn()) {
        return;
    }
    const char* kind = nullptr;
    if (style_ == YouWonFireBonus && !state->getIsFireBonusOGShown()) {
        kind = "FireBonus";
    } else if (style_ == YouWonIceBonus && !state->getIsIceBonusOGShown()) {
        kind = "IceBonus";
    }
    if (kind != nullptr) {
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new ExplicitOGPopUp(kind, amount_));
    }
}

}  // namespace oxb
