#include "game/shell/hud/AchievementScreen.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/audio/AudioEngine.h"

namespace oxb {

namespace {
constexpr const char* kIconSheet = "Achievements";
constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kSound = "achievement.wav";
// One banner in the badges' sheet where the six pieces of the popup frame once stood (274..476 by
// 264..310): those pieces are a rim's corners and edges, hollow without the frame's middle, and at
// the toast's places they do not meet. The banner spans the same row, tinted yellow as they were.
constexpr const char* kBannerFrame = "Achievements/Banner";
constexpr float kBannerX = 378.0f;
constexpr float kBannerY = 287.0f;

lumora::LMRBasicObject* stillFrame(const std::string& frame, float x, float y) {
    auto* object = new lumora::LMRBasicObject();
    object->LoadFrameWithName(frame);
    object->SetTexture(lumora::LMRTextureCache::GetTextureWithName(object->GetTextureName()));
    object->SetCenter(x, y);
    return object;
}
}  // namespace

AchievementScreen::AchievementScreen() {
    lumora::LMRTextureCache::LoadTexture(kIconSheet, false, "png");
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(kIconSheet, false);
    nameLabel_ = new lumora::LMRBMFontLabel(kFont, 140.0f, 1);
    nameLabel_->SetOrigin({400.0f, 287.0f});
    nameLabel_->SetText("");
    banner_ = stillFrame(kBannerFrame, kBannerX, kBannerY);
    banner_->SetColorWith(1.0f, 1.0f, 0.0f);
    icon_ = stillFrame(std::string(kIconSheet) + "/ach_000", 300.0f, 287.0f);
    icon_->SetScaleFromCenter(0.5f);
    moveBy(kHiddenOffset);
}

AchievementScreen::~AchievementScreen() {
    engine::assignRetained(banner_, nullptr);
    engine::assignRetained(icon_, nullptr);
    engine::assignRetained(nameLabel_, nullptr);
    lumora::LMRTextureCache::UnloadTexture(kIconSheet);
}

void AchievementScreen::moveBy(float dy) {
    banner_->MoveY(dy);
    icon_->MoveY(dy);
    nameLabel_->MoveY(dy);
}

void AchievementScreen::SetAchievement(const std::string& achievementId, const std::string& name) {
    achievementScreenActive_ = true;
    isSlidingIn_ = true;
    isSlidingOut_ = false;
    frameCount_ = 0;
    // The icon keeps its place and scale: the frame changes, the centre stays.
    const float x = icon_->GetCenterX();
    const float y = icon_->GetCenterY();
    icon_->LoadFrameWithName(std::string(kIconSheet) + "/" + achievementId);
    icon_->SetCenter(x, y);
    nameLabel_->SetText(name);
    engine::AudioEngine::instance().playEffect(kSound, false);
}

void AchievementScreen::Update() {
    if (!achievementScreenActive_) {
        return;
    }
    if (isSlidingIn_) {
        moveBy(-kSlideStep);
    } else if (isSlidingOut_) {
        moveBy(kSlideStep);
    }
    ++frameCount_;
    if (frameCount_ == kInPlaceAt) {
        isSlidingIn_ = false;
    } else if (frameCount_ == kSlideOutAt) {
        isSlidingOut_ = true;
    } else if (frameCount_ == kDoneAt) {
        achievementScreenActive_ = false;
    }
}

void AchievementScreen::Draw() {
    if (!achievementScreenActive_) {
        return;
    }
    banner_->Draw();
    icon_->Draw();
    nameLabel_->Draw();
}

}  // namespace oxb
