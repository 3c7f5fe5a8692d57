#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// A row of "feeds": a feed post. The post builder reads that sheet's rows directly.
class FeedsVO : public KEBasicVO {
public:
    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    std::string name;
    std::string link;
    std::string picture;
    std::string caption;
    std::string description;
    std::string actions;
};

}  // namespace kestrane
