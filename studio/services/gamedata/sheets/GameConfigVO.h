/*
 * Carries the version numbers and message texts for one device; it names no sheet, so a caller
 * supplies the name or the rows.
 */
#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// A row of game configuration by device.
class GameConfigVO : public KEBasicVO {
public:
    void SetVOVariables() override;
    void SetVODictionary() override {}

    // As a float, a version loses its trailing zeros: 1.10 equals 1.1 and ranks below 1.9.
    float minRequiredVersion = 0.0f;
    float currentVersion = 0.0f;
    float latestVersion = 0.0f;
    std::string device;
    std::string forceUpdateTitle;
    std::string forceUpdateMessage;
    std::string forceUpdateButtonTitle;
    std::string maintenanceModeMessage;
    std::string facebookInviteTitle;
    std::string facebookInviteMessage;
    std::string kontagentKey;
};

}  // namespace kestrane
