#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace lumora {
class LMRBasicObject;
}

namespace oxb {

// The jackpot machine's meter. So far it keeps what it is asked in the stand-in journal and draws
// nothing; a hit queues its two screens (the winner screen, then the mini game) on the session
// state's popup queue. The tiers, the needle and the jackpot server come with the jackpots.
class ProgressiveJackpot : public engine::Object {
public:
    ProgressiveJackpot();

    lumora::LMRBasicObject* CreateCustomObject(const std::string& name, const std::string& type, int x, int y, int w,
                                               int h);
    void Update();
    void Draw();
    void UpdateSpinValue(std::int64_t totalBet);
    void OnBetAmountChanged(std::int64_t totalBet, bool isMaxBet);
    void ShowJackpot();
};

}  // namespace oxb
