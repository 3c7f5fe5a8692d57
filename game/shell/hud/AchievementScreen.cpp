#include "game/shell/hud/AchievementScreen.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/audio/AudioEngine.h"

namespace oxb {

namespace {
constexpr const char* kPanelSheet = "PopUp_00";
constexpr const char* kIconSheet = "Achievements";
constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kSound = "achievement.wav";

struct PanelPiece {
    const char* frame;
    float x, y, scaleX;
};
constexpr PanelPiece kPieces[] = {
    {"PopUp_00/solid1", 284, 300, 1.0f}, {"PopUp_00/solid3", 466, 300, 1.0f},
    {"PopUp_00/solid9", 466, 274, 1.0f}, {"PopUp_00/solid7", 284, 274, 1.0f},
    {"PopUp_00/solid2", 375, 300, 1.7f}, {"PopUp_00/solid8", 375, 274, 1.7f},
};

lumora::LMRBasicObject* stillFrame(const std::string& frame, float x, float y) {
    auto* object = new lumora::LMRBasicObject();
    object->LoadFrameWithName(frame);
    object->SetTexture(lumora::LMRTextureCache::GetTextureWithName(object->GetTextureName()));
    object->SetCenter(x, y);
    return object;
}
}  // namespace

AchievementScreen::AchievementScreen() {
    for (const char* sheet : {kPanelSheet, kIconSheet}) {
        lumora::LMRTextureCache::LoadTexture(sheet, false, "png");
        lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(sheet, false);
    }
    nameLabel_ = new lumora::LMRBMFontLabel(kFont, 140.0f, 1);
    nameLabel_->SetOrigin({400.0f, 287.0f});
    nameLabel_->SetText("");
    for (int i = 0; i < kPanelPieces; ++i) {
        const PanelPiece& piece = kPieces[i];
        panel_[i] = stillFrame(piece.frame, piece.x, piece.y);
        panel_[i]->SetColorWith(1.0f, 1.0f, 0.0f);
        if (piece.scaleX != 1.0f) {
            panel_[i]->SetScaleX(piece.scaleX);
            panel_[i]->SetCenter(piece.x, piece.y);
        }
    }
    icon_ = stillFrame(std::string(kIconSheet) + "/ach_000", 300.0f, 287.0f);
    icon_->SetScaleFromCenter(0.5f);
    moveBy(kHiddenOffset);
}

AchievementScreen::~AchievementScreen() {
    for (lumora::LMRBasicObject*& piece : panel_) {
        engine::assignRetained(piece, nullptr);
    }
    engine::assignRetained(icon_, nullptr);
    engine::assignRetained(nameLabel_, nullptr);
    for (const char* sheet : {kPanelSheet, kIconSheet}) {
        lumora::LMRTextureCache::UnloadTexture(sheet);
    }
}

void AchievementScreen::moveBy(float dy) {
    for (lumora::LMRBasicObject* piece : panel_) {
        piece->MoveY(dy);
    }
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
    for (lumora::LMRBasicObject* piece : panel_) {
        piece->Draw();
    }
    icon_->Draw();
    nameLabel_->Draw();
}

}  // namespace oxb
