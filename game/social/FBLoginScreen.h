#pragma once

#include "game/shell/base/InteractiveScreen.h"

namespace oxb {

// The prompt to connect the game to the social network: a login button ("facebookButton") and a
// later button ("MaybeLater") over the layout "FBLoginScreen", with the version label. Not in game
// it is the screen shown after loading in place of the lobby, and the later button goes on to the
// lobby; in game it was pushed over the running game, and the later button closes it.
class FBLoginScreen : public InteractiveScreen {
public:
    explicit FBLoginScreen(bool inGame) : inGame_(inGame) {}

    bool isInGame() const { return inGame_; }

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override { (void)milliseconds; }
    // In game the screen closes; otherwise the platform asks whether to quit.
    void HandleBackButton() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    void LoginButtonAction();
    void CloseButtonAction();

private:
    bool inGame_;
};

}  // namespace oxb
