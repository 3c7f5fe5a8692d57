#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "botUsers": a tournament bot.
class BotUsersVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "botUsers";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string id;
    std::string botName;
    std::string profileImage;
};

}  // namespace kestrane
