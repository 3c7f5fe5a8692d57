#include "game/shell/hud/HUD.h"

namespace oxb {

HUD* HUD::GetInstance() {
    static HUD* hud = new HUD();
    return hud;
}

void HUD::SetAchievement(const std::string& achievementId) {
    pendingAchievements_.push_back(achievementId);
}

}  // namespace oxb
