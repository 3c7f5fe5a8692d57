/*
 * Draws a badge and, until it is marked earned, a shade on top of it. The shade is not a display
 * child, so this class itself moves, draws and releases it.
 */
#include "game/shell/popups/AchievementIcon.h"

#include "LMREngine/Textures/LMRTextureCache.h"

namespace oxb {

AchievementIcon::AchievementIcon() : shade_(new lumora::LMRBasicObject()) {
    shade_->LoadFrameWithName(kShadeFrame);
    shade_->SetTexture(lumora::LMRTextureCache::GetTextureWithName(shade_->GetTextureName()));
}

AchievementIcon::~AchievementIcon() {
    shade_->release();
}

void AchievementIcon::SetCenter(float x, float y) {
    lumora::LMRBasicObject::SetCenter(x, y);
    shade_->SetCenter(x, y);
}

void AchievementIcon::Draw() {
    lumora::LMRBasicObject::Draw();
    if (!earned_) {
        shade_->Draw();
    }
}

}  // namespace oxb
