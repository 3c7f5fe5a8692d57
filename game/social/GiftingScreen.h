#pragma once

#include "game/shell/base/PopUp.h"

namespace oxb {

// The popup behind the HUD's gift button: inside the shared frame, a title, the rule of one gift a
// friend a day, what a gift is worth, a request button that closes the popup and a send button
// that is disabled from the start (sending gifts is not offered).
class GiftingScreen : public PopUp {
public:
    GiftingScreen() = default;

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    void OnRequestButtonClick();
    void OnSendButtonClick();
};

}  // namespace oxb
