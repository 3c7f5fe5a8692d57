/*
 * Routes calls between the game and two optional partners, the host's interface and the HUD.
 * Notifications, events and the level go to the interface alone; frames, touches and button
 * switching go to the HUD alone. Currency and experience touch both: the host is told the amount,
 * then its total is read back for the HUD to show. The HUD is held by reference count, while the
 * interface is a bare pointer that has to be cleared or replaced before the host deletes it.
 */
#include "studio/slots/KECasinoManager.h"

#include "studio/slots/KECasinoHUD.h"

namespace kestrane {

KECasinoManager* KECasinoManager::GetInstance() {
    // A function-local static pointer, so the object is built once, on the first call, and no
    // destructor runs for it at exit.
    static KECasinoManager* instance = new KECasinoManager();
    return instance;
}

KECasinoManager::~KECasinoManager() {
    if (hud != nullptr) {
        hud->release();
    }
}

void KECasinoManager::setHUD(KECasinoHUD* newHud) {
    if (newHud == hud) {
        return;
    }
    // Retained before the old one is released: if the old HUD held the last reference to the new
    // one, the other order could destroy the new HUD first.
    if (newHud != nullptr) {
        newHud->retain();
    }
    if (hud != nullptr) {
        hud->release();
    }
    hud = newHud;
}

void KECasinoManager::ResetForTesting() {
    // Goes through setHUD so that the manager's reference is given back, not just forgotten.
    setHUD(nullptr);
    casinoInterface = nullptr;
}

// Without an interface a notification is dropped, not queued: one set later does not hear of it.
void KECasinoManager::NotifyLoadingCompleteToCasino() {
    if (casinoInterface != nullptr) {
        casinoInterface->NotifyLoadingComplete();
    }
}

void KECasinoManager::NotifySpinStartToCasino(bool started) {
    if (casinoInterface != nullptr) {
        casinoInterface->NotifySpinStart(started);
    }
}

void KECasinoManager::NotifyBetAmountChangeToCasino(std::int32_t bet) {
    if (casinoInterface != nullptr) {
        casinoInterface->NotifyBetAmountChange(bet);
    }
}

// The pointer is passed on unread, null included.
void KECasinoManager::NotifyResultToCasino(const KECasinoResult* result) {
    if (casinoInterface != nullptr) {
        casinoInterface->NotifyResult(result);
    }
}

void KECasinoManager::NotifyOutOfCoinsToCasino(std::int32_t first, std::int32_t second) {
    if (casinoInterface != nullptr) {
        casinoInterface->NotifyOutOfCoins(first, second);
    }
}

// If the host holds 500 and simply adds 200, the HUD is given 700; if it caps the total, the HUD
// gets the capped figure. Without an interface the amount goes nowhere and the HUD is set to 0.
void KECasinoManager::AddPrimaryCurrency(std::int64_t amount) {
    if (casinoInterface != nullptr) {
        casinoInterface->AddPrimaryCurrency(amount);
    }
    if (hud != nullptr) {
        hud->SetPrimaryCurrencyInHUD(GetPrimaryCurrency());
    }
}

void KECasinoManager::AddSecondaryCurrency(std::int64_t amount) {
    if (casinoInterface != nullptr) {
        casinoInterface->AddSecondaryCurrency(amount);
    }
    if (hud != nullptr) {
        hud->SetSecondaryCurrencyInHUD(GetSecondaryCurrency());
    }
}

void KECasinoManager::AddXP(std::int64_t amount) {
    if (casinoInterface != nullptr) {
        casinoInterface->AddXP(amount);
    }
    if (hud != nullptr) {
        hud->SetXPInHUD(GetXP());
    }
}

std::int64_t KECasinoManager::GetPrimaryCurrency() {
    return casinoInterface != nullptr ? casinoInterface->GetPrimaryCurrency() : 0;
}

std::int64_t KECasinoManager::GetSecondaryCurrency() {
    return casinoInterface != nullptr ? casinoInterface->GetSecondaryCurrency() : 0;
}

std::int64_t KECasinoManager::GetXP() {
    return casinoInterface != nullptr ? casinoInterface->GetXP() : 0;
}

std::int32_t KECasinoManager::GetCurrentLevel() {
    return casinoInterface != nullptr ? casinoInterface->GetCurrentLevel() : 0;
}

// Unlike the Add methods, this does not refresh the HUD.
void KECasinoManager::SetCurrentLevel(std::int32_t level) {
    if (casinoInterface != nullptr) {
        casinoInterface->SetCurrentLevel(level);
    }
}

void KECasinoManager::DrawHUD() {
    if (hud != nullptr) {
        hud->Draw();
    }
}

void KECasinoManager::UpdateHUD(std::int64_t milliseconds) {
    if (hud != nullptr) {
        hud->Update(milliseconds);
    }
}

void KECasinoManager::HandleHUDTouchStart(int x, int y) {
    if (hud != nullptr) {
        hud->HandleTouchAtX(x, y);
    }
}

void KECasinoManager::HandleHUDTouchMove(int x, int y) {
    if (hud != nullptr) {
        hud->HandleTouchMoveAtX(x, y);
    }
}

void KECasinoManager::HandleHUDTouchEnd(int x, int y) {
    if (hud != nullptr) {
        hud->HandleTouchEndAtX(x, y);
    }
}

void KECasinoManager::EnableAllHUDButtons() {
    if (hud != nullptr) {
        hud->EnableAllButtons();
    }
}

void KECasinoManager::DisableAllHUDButtons() {
    if (hud != nullptr) {
        hud->DisableAllButtons();
    }
}

// The name is passed by reference, so a host that needs it after the call must copy it.
void KECasinoManager::TriggerMachineEvent(const std::string& name, std::int64_t first, std::int64_t second) {
    if (casinoInterface != nullptr) {
        casinoInterface->TriggerMachineEvent(name, first, second);
    }
}

void KECasinoManager::TriggerMachineEventCoinSink(const std::string& sink, std::int64_t amount,
                                                  const std::string& detail) {
    if (casinoInterface != nullptr) {
        casinoInterface->TriggerMachineEventCoinSink(sink, amount, detail);
    }
}

void KECasinoManager::TriggerMachineEventCoinSource(SourceType type, const std::string& source,
                                                    std::int64_t amount, const std::string& detail) {
    if (casinoInterface != nullptr) {
        casinoInterface->TriggerMachineEventCoinSource(type, source, amount, detail);
    }
}

}  // namespace kestrane
