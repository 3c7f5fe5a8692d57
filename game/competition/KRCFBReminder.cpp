/*
 * Runs the popup that gets a player signed in to Facebook with the e-mail permission. The layout
 * pass turns the named buttons into a close button and a connect button. Pressing connect either
 * starts a sign-in or, for a player already signed in, asks for the permission and listens for the
 * answer. That answer sends the game through the loading stub into a new lobby. The waiting flag
 * goes with the observer's registration, so closing, answering and destruction all end the wait
 * through one function.
 */
#include "game/competition/KRCFBReminder.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEFacebookEvents.h"

namespace oxb {

namespace {

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

// The choice to sign in is kept before any answer, with the record, so that neither is lost to a
// sign-in that reloads the game.
void rememberSignIn() {
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    settings->setBool(true, KRCFBReminder::kLoggedInKey);
    settings->synchronize();
    if (User* user = User::GetInstance()) {
        user->SaveUserDataToLocal();
    }
}

}  // namespace

KRCFBReminder::~KRCFBReminder() {
    stopWaiting();
}

void KRCFBReminder::stopWaiting() {
    // The flag guards the removal, so the destructor's call does nothing when ClosePopUp or the
    // answer has already ended the wait.
    if (waiting_) {
        centre()->removeObserver(this, kestrane::KEFacebookEvents::FBUserPermisionFetchedNotification());
        waiting_ = false;
    }
}

void KRCFBReminder::LoadContent() {
    AnalyticManager::LogKRCGUI("popup", "open_KRCFBReminder");
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    StartTweenIn();
    RevealScreen();
}

lumora::LMRBasicObject* KRCFBReminder::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                          int y, int w, int h) {
    if (type->text() != "button") {
        return nullptr;
    }
    const std::string& path = name->text();
    if (path.find("CloseButton") != std::string::npos) {
        PopUp::CreateCustomObject(name, type, x, y, w, h);
    } else if (path.find("Connect") != std::string::npos) {
        GHButton* button = AddLayoutButton(name, x, y, this, &KRCFBReminder::FacebookLogin);
        button->SetName(path);
    }
    return nullptr;
}

void KRCFBReminder::FacebookLogin() {
    kestrane::KEFacebookAdapter* social = kestrane::KEFacebookAdapter::GetInstance();
    if (social->IsLoggedIn()) {
        // Once the permission is granted there is nothing left to ask, and while an answer is
        // pending a second press must not register the observer again.
        if (social->HasGranted("email") || waiting_) {
            return;
        }
        social->GetUserPermission("email", true);
        rememberSignIn();
        waiting_ = true;
        centre()->addObserver(this, &KRCFBReminder::HasGotEmailPermission,
                              kestrane::KEFacebookEvents::FBUserPermisionFetchedNotification());
        return;
    }
    rememberSignIn();
    // A successful sign-in reloads the game into the lobby.
    GameUtils::GetInstance()->DoFBSignIn();
}

void KRCFBReminder::HasGotEmailPermission(engine::Object*) {
    // Granted or not: the reload starts the club when it can, and a refusal shows the reminder again.
    stopWaiting();
    auto* lobby = new MachineSelectionScreen(false);
    kestrane::KELoadingStub::GetInstance()->ReloadWith(lobby);
    // Gives up the reference from the new above, once the stub has been handed the screen.
    lobby->release();
}

void KRCFBReminder::ClosePopUp() {
    stopWaiting();
    // A call made while the popup is already closing is not logged a second time.
    if (!IsClosing()) {
        AnalyticManager::LogKRCGUI("popup", "close_KRCFBReminder");
    }
    PopUp::ClosePopUp();
}

}  // namespace oxb
