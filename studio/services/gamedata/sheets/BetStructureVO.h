#pragma once

#include "engine/base/Array.h"
#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "betStructure": the bet options of the coin-balance segment that starts at
// playerCoinBalanceExceeding.
// The array field is the row's own array (a missing key adds an empty one to the row).
class BetStructureVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "betStructure";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    long long playerCoinBalanceExceeding = 0;
    int defaultBetAmount = 0;
    int defaultLines = 0;
    long long defaultTotalBetAmount = 0;
    int playerVisibleMinBetAmount = 0;
    long long playerVisibleMaxbetAmount = 0;
    engine::Array* playerVisibleBetRange = nullptr;
};

}  // namespace kestrane
