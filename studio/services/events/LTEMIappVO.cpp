/*
 * Fills the tier's fields from its row; a missing key resets its field to zero or empty text.
 */
#include "studio/services/events/LTEMIappVO.h"

namespace kestrane {

void LTEMIappVO::SetVOVariables() {
    SetVOVariable(packName, "packName", false);
    SetVOVariable(price, "price", false);
    SetVOVariable(tokenValue, "tokenValue", false);
    SetVOVariable(offerValue, "offerValue", false);
    SetVOVariable(oldValue, "oldValue", false);
    SetVOVariable(coinValue, "coinValue", false);
}

}  // namespace kestrane
