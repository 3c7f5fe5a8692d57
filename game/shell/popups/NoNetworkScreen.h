#pragma once

#include "game/shell/base/PopUp.h"

namespace oxb {

// "CONNECTION LOST": stays until the device is connected. Whatever closes it (its buttons, the
// back key, the connectivity poll's gain notification) first lets a loading step that waits for
// the network start again, and closes only when the device reports a connection. It switches the
// global touch flag on, so that it can be touched while the game blocks touches.
class NoNetworkScreen : public PopUp {
public:
    NoNetworkScreen();
    // Stops observing the gain notification.
    ~NoNetworkScreen() override;

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void ClosePopUp() override;

    void OnNetworkConnectionGain(engine::Object* object);
};

}  // namespace oxb
