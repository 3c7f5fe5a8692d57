/*
 * Pairs a machine's fields with the keys of its row: the unlock requirements, the versions, names
 * and addresses of its assets, and the texts shown for it.
 */
#include "studio/services/gamedata/sheets/MachinesVO.h"

namespace kestrane {

void MachinesVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(resolution, "resolution", false);
    // Each platform has its own key and float field, so a reader has to pick the one for the
    // platform it runs on.
    SetVOVariable(iOSVersion, "iOSVersion", false);
    SetVOVariable(androidVersion, "androidVersion", false);
    SetVOVariable(amazonVersion, "amazonVersion", false);
    SetVOVariable(zephTokensRequired, "zephTokensRequired", false);
    SetVOVariable(levelRequired, "levelRequired", false);
    SetVOVariable(machineType, "machineType", false);
    SetVOVariable(imageVersion, "imageVersion", false);
    SetVOVariable(machineName, "machineName", false);
    SetVOVariable(imageName, "imageName", false);
    SetVOVariable(imageURL, "imageURL", false);
    SetVOVariable(machineURL, "machineURL", false);
    // Machine assets and symbol assets each have a bundled version beside a plain one; the keys
    // differ only in the prefix, so take care not to swap them.
    SetVOVariable(bundledMachineAssetsVersion, "bundledMachineAssetsVersion", false);
    SetVOVariable(machineAssetsVersion, "machineAssetsVersion", false);
    SetVOVariable(machineAssetsName, "machineAssetsName", false);
    SetVOVariable(bundledSymbolAssetsVersion, "bundledSymbolAssetsVersion", false);
    SetVOVariable(symbolAssetsVersion, "symbolAssetsVersion", false);
    SetVOVariable(symbolAssetsName, "symbolAssetsName", false);
    SetVOVariable(shorterNarrative, "shorterNarrative", false);
    SetVOVariable(longerNarrative, "longerNarrative", false);
    SetVOVariable(loadingText, "loadingText", false);
    // The animation and bonus-game columns arrive as one string each; splitting them is left to
    // the reader.
    SetVOVariable(wildAnimations, "wildAnimations", false);
    SetVOVariable(bonusGames, "bonusGames", false);
    SetVOVariable(symbolAnimations, "symbolAnimations", false);
    SetVOVariable(displayName, "displayName", false);
    SetVOVariable(activateBanner, "activateBanner", false);
}

}  // namespace kestrane
