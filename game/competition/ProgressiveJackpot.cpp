#include "game/competition/ProgressiveJackpot.h"

#include "game/competition/JackpotInfoPopUp.h"
#include "game/state/GameUtils.h"
#include "studio/services/common/StandInCalls.h"

namespace oxb {

using kestrane::StandInCalls;

ProgressiveJackpot::ProgressiveJackpot() { StandInCalls::Record("ProgressiveJackpot::ProgressiveJackpot"); }

lumora::LMRBasicObject* ProgressiveJackpot::CreateCustomObject(const std::string& name, const std::string& type,
                                                               int x, int y, int w, int h) {
    StandInCalls::Record("ProgressiveJackpot::CreateCustomObject " + name + " " + type + " " + std::to_string(x) +
                         " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h));
    return nullptr;
}

void ProgressiveJackpot::Update() { StandInCalls::Record("ProgressiveJackpot::Update"); }

void ProgressiveJackpot::Draw() { StandInCalls::Record("ProgressiveJackpot::Draw"); }

void ProgressiveJackpot::UpdateSpinValue(std::int64_t totalBet) {
    StandInCalls::Record("ProgressiveJackpot::UpdateSpinValue " + std::to_string(totalBet));
}

void ProgressiveJackpot::OnBetAmountChanged(std::int64_t totalBet, bool isMaxBet) {
    StandInCalls::Record("ProgressiveJackpot::OnBetAmountChanged " + std::to_string(totalBet) +
                         (isMaxBet ? " max" : " notmax"));
}

void ProgressiveJackpot::ShowJackpot() {
    StandInCalls::Record("ProgressiveJackpot::ShowJackpot");
    engine::Array* queue = GameUtils::GetInstance()->getPopupQueue();
    for (PopUp* screen : {static_cast<PopUp*>(new JackpotWinnerScreen()), static_cast<PopUp*>(new JackpotMiniGame())}) {
        queue->addObject(screen);
        screen->release();
    }
}

}  // namespace oxb
