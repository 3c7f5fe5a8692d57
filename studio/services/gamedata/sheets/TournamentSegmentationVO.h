/*
 * Declares a row record that pairs balance and level bounds with bet amounts, all zero until
 * filled.
 */
#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "tournamentSegmentation": a tournament segment by coin balance.
class TournamentSegmentationVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "tournamentSegmentation";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string id;
    // Both balance bounds are 64-bit, so they can exceed 2147483647, while median and the bet
    // amounts are int.
    long long balLowerBound = 0;
    int median = 0;
    long long balHigherBound = 0;
    int levelLowerBound = 0;
    int levelHigherBound = 0;
    int playerVisibleMinBetAmount = 0;
    int playerVisibleMaxbetAmount = 0;
    int defaultBetAmount = 0;
};

}  // namespace kestrane
