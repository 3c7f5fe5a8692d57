/*
 * Carries one machine's requirements, asset versions and texts; it names no sheet, so a caller
 * supplies the name or the rows.
 */
#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// A machine row of the machine configuration.
class MachinesVO : public KEBasicVO {
public:
    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    std::string resolution;
    // Versions are floats here, so whole numbers compare exactly, but a fraction such as 1.1 is
    // stored only approximately and equals 1.1f, not the double 1.1.
    float iOSVersion = 0.0f;
    float androidVersion = 0.0f;
    float amazonVersion = 0.0f;
    int zephTokensRequired = 0;
    int levelRequired = 0;
    int machineType = 0;
    float imageVersion = 0.0f;
    std::string machineName;
    std::string imageName;
    std::string imageURL;
    std::string machineURL;
    float bundledMachineAssetsVersion = 0.0f;
    float machineAssetsVersion = 0.0f;
    std::string machineAssetsName;
    float bundledSymbolAssetsVersion = 0.0f;
    float symbolAssetsVersion = 0.0f;
    std::string symbolAssetsName;
    std::string shorterNarrative;
    std::string longerNarrative;
    std::string loadingText;
    std::string wildAnimations;
    std::string bonusGames;
    std::string symbolAnimations;
    std::string displayName;
    // A string despite its flag-like name: the text "false" is not empty, so testing for emptiness
    // does not tell on from off.
    std::string activateBanner;
};

}  // namespace kestrane
