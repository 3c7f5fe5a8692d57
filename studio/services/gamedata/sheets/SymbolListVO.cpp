/*
 * Pairs the id, address, versions and name of a symbol asset entry with the keys of the same
 * spelling in its row.
 */
#include "studio/services/gamedata/sheets/SymbolListVO.h"

namespace kestrane {

void SymbolListVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(assetUrl, "assetUrl", false);
    SetVOVariable(bundledAssetsVersion, "bundledAssetsVersion", false);
    SetVOVariable(assetsVersion, "assetsVersion", false);
    SetVOVariable(assetsName, "assetsName", false);
}

}  // namespace kestrane
