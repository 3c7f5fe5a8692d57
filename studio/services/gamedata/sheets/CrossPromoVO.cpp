/*
 * Pairs a promoted game's fields with its columns; id and iconVersion are integers, the rest text,
 * with a separate address field for each store.
 */
#include "studio/services/gamedata/sheets/CrossPromoVO.h"

namespace kestrane {

void CrossPromoVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(name, "name", false);
    SetVOVariable(icon, "icon", false);
    SetVOVariable(iconVersion, "iconVersion", false);
    SetVOVariable(checksum, "checksum", false);
    SetVOVariable(iosURL, "iosURL", false);
    SetVOVariable(androidURL, "androidURL", false);
    SetVOVariable(amazonURL, "amazonURL", false);
}

}  // namespace kestrane
