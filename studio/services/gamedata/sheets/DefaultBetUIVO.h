#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "defaultBetUI": the default-bet popup's texts.
class DefaultBetUIVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "defaultBetUI";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string text1;
    std::string text2;
    std::string text3;
};

}  // namespace kestrane
