/*
 * Pairs a coin pack's fields with its columns: prices as floats, coin amounts as 64-bit integers.
 */
#include "studio/services/gamedata/sheets/InAppPurchaseVO.h"

namespace kestrane {

void InAppPurchaseVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(price, "price", false);
    SetVOVariable(value, "value", false);
    // An int field and not a bool, as are isSpender and defaultSelect, so it can hold values other
    // than 0 and 1.
    SetVOVariable(isOffer, "isOffer", false);
    SetVOVariable(analyticsPrice, "analyticsPrice", false);
    SetVOVariable(packName, "packName", false);
    SetVOVariable(type, "type", false);
    SetVOVariable(baseAmount, "baseAmount", false);
    SetVOVariable(percentageFree, "percentageFree", false);
    SetVOVariable(isSpender, "isSpender", false);
    SetVOVariable(defaultSelect, "defaultSelect", false);
}

}  // namespace kestrane
