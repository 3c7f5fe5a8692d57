#include "game/shell/hud/HUD.h"

#include "game/state/GameData.h"
#include "game/state/User.h"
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

void HUD::SetCurrentScreen(CurrentScreen screen) {
    currentScreen_ = screen;
    // Single precision, as the meter's set-up computes it (10 gives 0.10000000149011612).
    xpSymbolFactor_ = static_cast<double>(static_cast<float>(GameData::GetInstance()->GetXPFactor()) / 100.0f);
    kestrane::StandInCalls::Record("HUD::SetCurrentScreen " + std::to_string(static_cast<int>(screen)));
}

void HUD::OnBackButtonClick() {
    kestrane::StandInCalls::Record("HUD::OnBackButtonClick");
}

void HUD::CalculateProgressFactors() {
    kestrane::StandInCalls::Record("HUD::CalculateProgressFactors");
}

void HUD::XPIncrimentOnSpin(int xp) {
    const double gained = static_cast<double>(xp) + static_cast<double>(xp) * xpSymbolFactor_ * xpSymbolHits_;
    const auto amount = static_cast<long long>(gained);
    kestrane::StandInCalls::Record("HUD::XPIncrimentOnSpin " + std::to_string(xp) + " hits " +
                                   std::to_string(xpSymbolHits_) + " adds " + std::to_string(amount));
    if (User* user = User::GetInstance()) {
        user->AddXP(amount);
    }
    xpSymbolHits_ = 0;
}

void HUD::OnHitXPIncrimentSymbol(int x, int y) {
    ++xpSymbolHits_;
    kestrane::StandInCalls::Record("HUD::OnHitXPIncrimentSymbol " + std::to_string(x) + " " + std::to_string(y));
}

}  // namespace oxb
