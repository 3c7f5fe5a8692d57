#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// The prices of one rewards-club tier of a special offer ("tier0" to "tier4" of its dictionary).
class LTEMIappVO : public KEBasicVO {
public:
    void SetVOVariables() override;
    // Writes nothing back: the dictionary form is the one read.
    void SetVODictionary() override {}

    std::string packName;
    std::string price;
    int tokenValue = 0;
    std::string offerValue;
    std::string oldValue;
    long long coinValue = 0;
};

}  // namespace kestrane
