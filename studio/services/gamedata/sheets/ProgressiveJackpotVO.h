/*
 * Carries the settings of one jackpot tier, with every number at zero until a row fills it.
 */
#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "progressiveJackpot": a jackpot tier.
class ProgressiveJackpotVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "progressiveJackpot";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string id;
    std::string name;
    // Bets and the default prize are 64-bit, while coinsPerSecond and timeLimit are ints; widen
    // one of those before multiplying them, as 50,000 times 50,000 already overflows a 32-bit int.
    long long betMinRange = 0;
    long long betMaxRange = 0;
    long long defaultPrize = 0;
    int coinsPerSecond = 0;
    int timeLimit = 0;
    int jackpot1x = 0;
    int jackpot2x = 0;
    int jackpot3x = 0;
    int jackpot4x = 0;
    int jackpot5x = 0;
    int botWinpercent = 0;
};

}  // namespace kestrane
