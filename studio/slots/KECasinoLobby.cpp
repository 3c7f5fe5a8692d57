/*
 * Each override runs the base screen first and then makes the matching call on the casino manager,
 * which does nothing while no HUD is set.
 */
#include "studio/slots/KECasinoLobby.h"

#include "studio/slots/KECasinoManager.h"

namespace kestrane {

void KECasinoLobby::Update(std::int64_t milliseconds) {
    KEInteractiveScreen::Update(milliseconds);
    KECasinoManager::GetInstance()->UpdateHUD(milliseconds);
}

void KECasinoLobby::Draw() {
    KEInteractiveScreen::Draw();
    DrawLobby();
    KECasinoManager::GetInstance()->DrawHUD();
}

void KECasinoLobby::HandleTouchAtX(int x, int y) {
    KEInteractiveScreen::HandleTouchAtX(x, y);
    // The base handler's outcome is not consulted, so one touch can reach a lobby button and the
    // HUD.
    KECasinoManager::GetInstance()->HandleHUDTouchStart(x, y);
}

void KECasinoLobby::HandleTouchMoveAtX(int x, int y) {
    KEInteractiveScreen::HandleTouchMoveAtX(x, y);
    KECasinoManager::GetInstance()->HandleHUDTouchMove(x, y);
}

void KECasinoLobby::HandleTouchEndAtX(int x, int y) {
    KEInteractiveScreen::HandleTouchEndAtX(x, y);
    KECasinoManager::GetInstance()->HandleHUDTouchEnd(x, y);
}

}  // namespace kestrane
