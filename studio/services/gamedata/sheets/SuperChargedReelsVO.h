#pragma once

#include <string>

#include "engine/base/Array.h"
#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "superChargedReels": the outcome steering of a machine in one rig mode.
// The array field is the row's own array (a missing key adds an empty one to the row).
class SuperChargedReelsVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "superChargedReels";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string machineName;
    int rigPosition = 0;
    int targetRTP = 0;
    int numSpins = 0;
    int frequency = 0;
    int rigActive = 0;
    int reelCount = 0;
    engine::Array* reelStrips = nullptr;
};

}  // namespace kestrane
