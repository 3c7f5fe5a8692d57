/*
 * Fades the "KT" logo out, then the "OXB" logo in, and then hands over to the next screen. Update
 * drives all of it by a fixed alpha step, so the length depends on the number of calls, not on
 * elapsed time: a full fade from 1 to 0 takes about 100.
 */
#include "game/shell/screens/SplashScreen.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/social/FBLoginScreen.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/MiscAdapter.h"

namespace oxb {

namespace {
constexpr float kFadeStep = 0.01f;
}

void SplashScreen::LoadContent() {
    LayoutScreen("SplashScreen", 1);
    gameLogo_ = logoNamed("OXB");
    gameLogo_->SetAlpha(0.0f);
    currentLogo_ = logoNamed("KT");
    addDisplayChild(kestrane::MiscAdapter::GetInstance()->GetVersionLabel());
    RevealScreen();
}

// Never returns null: a logo absent from the layout is replaced by an empty object, so Update can
// fade it without checks and the timing stays the same.
lumora::LMRBasicObject* SplashScreen::logoNamed(const char* name) {
    if (lumora::LMRBasicObject* logo = GetLayoutObjectByName(name)) {
        return logo;
    }
    auto* blank = new lumora::LMRBasicObject();
    blank->SetName(name);
    addDisplayChild(blank);
    return blank;
}

void SplashScreen::Update(std::int64_t milliseconds) {
    (void)milliseconds;
    if (!gameLogoPhase_) {
        if (currentLogo_->GetAlpha() > 0.0f) {
            currentLogo_->SetAlpha(currentLogo_->GetAlpha() - kFadeStep);
        } else {
            // The switch uses up a call of its own; the second fade starts on the next one.
            currentLogo_ = gameLogo_;
            gameLogoPhase_ = true;
        }
        return;
    }
    if (currentLogo_->GetAlpha() < 1.0f) {
        currentLogo_->SetAlpha(currentLogo_->GetAlpha() + kFadeStep);
        return;
    }
    handOver();
}

void SplashScreen::handOver() {
    kestrane::KEFacebookAdapter* social = kestrane::KEFacebookAdapter::GetInstance();
    // A cached token counts as signed in, so either condition skips the login screen.
    const bool signedIn = social->IsLoggedIn() || social->IsCachedTokenLoaded();
    lumora::LMRGameScreen* next = signedIn
                                      ? static_cast<lumora::LMRGameScreen*>(new MachineSelectionScreen(false))
                                      : static_cast<lumora::LMRGameScreen*>(new FBLoginScreen(false));
    kestrane::KELoadingStub* stub = kestrane::KELoadingStub::GetInstance();
    if (reload_) {
        stub->ReloadWith(next);
    } else {
        stub->LoadGame(next);
    }
    // Gives up the reference that came from new; from here the screen lives by whatever hold the
    // stub has on it.
    next->release();
}

}  // namespace oxb
