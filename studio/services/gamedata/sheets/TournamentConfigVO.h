#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "tournamentConfig": the tournament rules of a segment.
class TournamentConfigVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "tournamentConfig";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string id;
    long long minDuration = 0;
    long long maxDuration = 0;
    int maxUsers = 0;
    int minBet = 0;
    int maxBet = 0;
    int gap = 0;
    int firstPrize = 0;
    int secondPrize = 0;
    int thirdPrize = 0;
};

}  // namespace kestrane
