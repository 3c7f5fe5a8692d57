/*
 * Carries the texts of one social-network story, with an integer id that is 0 until a row fills
 * it.
 */
#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "OpenGraph": a social-network story.
class OpenGraphVO : public KEBasicVO {
public:
    // The capitals count: a dictionary lookup under "openGraph" would miss the sheet.
    static constexpr const char* kSheetName = "OpenGraph";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    std::string title;
    std::string object;
    std::string description;
    std::string machineName;
    std::string action;
    std::string objectName;
    std::string actionType;
    std::string imageURL;
};

}  // namespace kestrane
