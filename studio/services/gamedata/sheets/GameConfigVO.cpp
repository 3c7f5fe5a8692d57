/*
 * Pairs one device's version numbers, notice texts and invite texts with their columns.
 */
#include "studio/services/gamedata/sheets/GameConfigVO.h"

namespace kestrane {

void GameConfigVO::SetVOVariables() {
    SetVOVariable(minRequiredVersion, "minRequiredVersion", false);
    SetVOVariable(currentVersion, "currentVersion", false);
    SetVOVariable(latestVersion, "latestVersion", false);
    SetVOVariable(device, "device", false);
    SetVOVariable(forceUpdateTitle, "forceUpdateTitle", false);
    SetVOVariable(forceUpdateMessage, "forceUpdateMessage", false);
    SetVOVariable(forceUpdateButtonTitle, "forceUpdateButtonTitle", false);
    SetVOVariable(maintenanceModeMessage, "maintenanceModeMessage", false);
    SetVOVariable(facebookInviteTitle, "facebookInviteTitle", false);
    SetVOVariable(facebookInviteMessage, "facebookInviteMessage", false);
    // This fills the row object's own field; the key that KEGameDataManager hands out is a
    // separate member, set through setKontagentKey.
    SetVOVariable(kontagentKey, "kontagentKey", false);
}

}  // namespace kestrane
