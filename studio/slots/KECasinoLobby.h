#pragma once

#include <cstdint>

#include "studio/widgets/buttons/KEInteractiveScreen.h"

namespace kestrane {

// The base of a host casino's lobby: draws the casino HUD over itself every frame and hands it every
// touch after the lobby's own buttons. A host subclass supplies the drawing hook.
class KECasinoLobby : public KEInteractiveScreen {
public:
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;

protected:
    // The lobby's own drawing between its children and the HUD.
    virtual void DrawLobby() = 0;
};

}  // namespace kestrane
