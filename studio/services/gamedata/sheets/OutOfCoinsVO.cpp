/*
 * Pairs an offer's fields with its columns; coins go into a 64-bit field, tokens into an int and
 * the rest into strings.
 */
#include "studio/services/gamedata/sheets/OutOfCoinsVO.h"

namespace kestrane {

void OutOfCoinsVO::SetVOVariables() {
    SetVOVariable(type, "type", false);
    SetVOVariable(pack, "pack", false);
    SetVOVariable(coins, "coins", false);
    SetVOVariable(tokens, "tokens", false);
    SetVOVariable(text, "text", false);
    SetVOVariable(offer, "offer", false);
}

}  // namespace kestrane
