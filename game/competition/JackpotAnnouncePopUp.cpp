/*
 * Shows a jackpot banner that slides down, rests and slides back up. SetJackpot fills in the texts
 * and starts it, Update moves it by one step per call, and Draw paints the background before the
 * two labels so that they stay on top. Update and Draw do nothing while it is inactive.
 */
#include "game/competition/JackpotAnnouncePopUp.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";
constexpr float kDrop = 56.0f;

// The caller owns the label; the destructor releases it.
lumora::LMRBMFontLabel* bannerLabel(float width, float scale, float x, float y) {
    auto* label = new lumora::LMRBMFontLabel(kFont, width, 1);
    label->SetScalingFactor(scale);
    label->SetOrigin({x, y});
    label->SetColor(1.0f, 0.82f, 0.185f, 1.0f);
    return label;
}
}  // namespace

JackpotAnnouncePopUp::JackpotAnnouncePopUp() {
    // The sheet and its frames must be loaded before the background asks for its frame, which in
    // turn names the texture to fetch.
    lumora::LMRTextureCache::LoadTexture(std::string(kSheet), false, "png");
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(std::string(kSheet), false);
    background_ = new lumora::LMRBasicObject();
    background_->LoadFrameWithName(std::string(kSheet) + "/AnnounceBg");
    background_->SetTexture(lumora::LMRTextureCache::GetTextureWithName(background_->GetTextureName()));
    background_->SetCenter(435.0f, 256.0f);
    amountLabel_ = bannerLabel(150.0f, 0.8f, 436.0f, 248.0f);
    nameLabel_ = bannerLabel(140.0f, 0.7f, 436.0f, 260.0f);
    // Hidden above the meter until it slides in.
    Move(kDrop);
}

JackpotAnnouncePopUp::~JackpotAnnouncePopUp() {
    background_->release();
    amountLabel_->release();
    nameLabel_->release();
    // Unloaded last, once the background that draws with it has been released.
    lumora::LMRTextureCache::UnloadTexture(std::string(kSheet));
}

void JackpotAnnouncePopUp::Move(float dy) {
    background_->SetCenterY(background_->GetCenterY() + dy);
    amountLabel_->MoveY(dy);
    nameLabel_->MoveY(dy);
}

void JackpotAnnouncePopUp::SetJackpot(std::uint64_t amount, const std::string& name) {
    amountLabel_->SetText(GameUtils::FormatCoinsForHUD(static_cast<std::int64_t>(amount)));
    nameLabel_->SetText(name);
    active_ = true;
    slidingIn_ = true;
}

void JackpotAnnouncePopUp::Update() {
    if (!active_) {
        return;
    }
    if (slidingIn_) {
        Move(-2.0f);
    } else if (slidingOut_) {
        Move(2.0f);
    }
    ++counter_;
    // Counting from 0, the banner moves in for 27 updates, 54 units in total, rests until 201,
    // then moves out and turns inactive at 227.
    if (counter_ > 26 && slidingIn_) {
        slidingIn_ = false;
    } else if (counter_ > 200 && !slidingOut_) {
        slidingOut_ = true;
    } else if (counter_ > 226) {
        slidingOut_ = false;
        active_ = false;
    }
}

void JackpotAnnouncePopUp::Draw() {
    if (!active_) {
        return;
    }
    background_->Draw();
    amountLabel_->Draw();
    nameLabel_->Draw();
}

}  // namespace oxb
