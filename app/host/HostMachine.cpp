/*
 * Loads the engine's slot machine, then sets its balance unless it was refused.
 */
#include "app/host/HostMachine.h"

namespace host {

void HostMachine::LoadContent() {
    GenericSlotMachine::LoadContent();
    if (IsRefused()) {
        return;
    }
    userCoins = coins_;
    coinsDisplayed = coins_;
}

}  // namespace host
