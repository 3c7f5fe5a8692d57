#include "game/shell/hud/HUD.h"

#include "studio/services/common/StandInCalls.h"

namespace oxb {

HUD* HUD::GetInstance() {
    static HUD* hud = new HUD();
    return hud;
}

void HUD::SetAchievement(const std::string& achievementId) {
    pendingAchievements_.push_back(achievementId);
}

void HUD::setIsCollectButtonActive(bool active) {
    isCollectButtonActive_ = active;
    kestrane::StandInCalls::Record(std::string("HUD::setIsCollectButtonActive ") + (active ? "true" : "false"));
}

}  // namespace oxb
