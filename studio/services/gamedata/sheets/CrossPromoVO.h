#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "CrossPromo": a promoted game and its icon.
class CrossPromoVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "CrossPromo";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    std::string name;
    std::string icon;
    int iconVersion = 0;
    std::string checksum;
    std::string iosURL;
    std::string androidURL;
    std::string amazonURL;
};

}  // namespace kestrane
