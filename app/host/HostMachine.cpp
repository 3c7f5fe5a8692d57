#include "app/host/HostMachine.h"

namespace host {

void HostMachine::LoadContent() {
    GenericSlotMachine::LoadContent();
    if (IsRefused()) {
        if (refusal_ != nullptr) {
            *refusal_ = GetRefusal();
        }
        return;
    }
    userCoins = coins_;
    coinsDisplayed = coins_;
}

}  // namespace host
