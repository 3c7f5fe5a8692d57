/*
 * Lays out the login prompt and ties its two buttons to actions that store the player's choice
 * before acting on it. Logging in goes on to the sign-in through GameUtils, while declining leaves
 * the screen. What leaving means depends on inGame_: the screen is either popped off the running
 * game or replaced by the lobby.
 */
#include "game/social/FBLoginScreen.h"

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/MiscAdapter.h"

namespace oxb {

namespace {

constexpr const char* kLoggedInKey = "FBLoggedIn";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Synchronizing at once writes the choice out before the caller starts a sign-in or changes
// screens.
void storeLoggedIn(bool loggedIn) {
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    settings->setBool(loggedIn, kLoggedInKey);
    settings->synchronize();
}

}  // namespace

void FBLoginScreen::LoadContent() {
    LayoutScreen("FBLoginScreen", 1);
    addDisplayChild(kestrane::MiscAdapter::GetInstance()->GetVersionLabel());
    RevealScreen();
}

lumora::LMRBasicObject* FBLoginScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                          int y, int w, int h) {
    (void)w;
    (void)h;
    // The buttons are the sole objects this screen makes itself; for other types it returns null.
    if (type->text() != "button") {
        return nullptr;
    }
    const std::string& full = name->text();
    GHButton* button = nullptr;
    if (contains(full, "facebookButton")) {
        button = AddLayoutButton(name, x, y, this, &FBLoginScreen::LoginButtonAction);
    } else if (contains(full, "MaybeLater")) {
        button = AddLayoutButton(name, x, y, this, &FBLoginScreen::CloseButtonAction);
    }
    if (button != nullptr) {
        button->SetName(full);
    }
    return button;
}

void FBLoginScreen::LoginButtonAction() {
    // The flag records that the player chose to log in; it is set before the sign-in has any
    // result.
    storeLoggedIn(true);
    if (User* record = User::GetInstance()) {
        record->SaveUserDataToLocal();
    }
    GameUtils::GetInstance()->DoFBSignIn();
}

void FBLoginScreen::CloseButtonAction() {
    storeLoggedIn(false);
    // In game the lobby must not be loaded, as that would replace the game underneath.
    if (inGame_) {
        ExitScreen();
        return;
    }
    lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new MachineSelectionScreen(false));
}

void FBLoginScreen::HandleBackButton() {
    // Unlike the later button, the back key leaves the stored choice as it was.
    if (inGame_) {
        ExitScreen();
    } else {
        kestrane::KEGenericUtils::GetInstance()->ShowQuitAlert();
    }
}

}  // namespace oxb
