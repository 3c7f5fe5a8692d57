/*
 * Sends the layout's buttons and the connection-gain notification into one ClosePopUp override,
 * which alone decides whether the popup goes. LoadContent starts observing once the layout stands,
 * and the destructor ends it.
 */
#include "game/shell/popups/NoNetworkScreen.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameUtils.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/platform/KEGenericUtils.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "NoNetworkScreen";
constexpr const char* kTitleFont = "BatmanForeverAlternate_22";
constexpr const char* kTextFont = "AdobeClean-BoldSemiCn_15";
}  // namespace

NoNetworkScreen::NoNetworkScreen() = default;

// The observer was registered with this object's address, so it has to be removed before the
// object goes; a later notification would otherwise call into freed memory.
NoNetworkScreen::~NoNetworkScreen() {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
        this, kestrane::KENetworkEvents::NetworkConnectionGain());
}

void NoNetworkScreen::LoadContent() {
    PopUp::LoadContent();
    LayoutScreen(kLayout, 1);
    RevealScreen();
    GameUtils::GetInstance()->setGlobalTouchState(true);
    lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
        this, &NoNetworkScreen::OnNetworkConnectionGain, kestrane::KENetworkEvents::NetworkConnectionGain());
}

lumora::LMRBasicObject* NoNetworkScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                            int y, int w, int h) {
    const std::string& full = name->text();
    // Names with "PopUp" belong to the base class and are tested before the kind, so that its
    // buttons and texts are not taken for this screen's.
    if (full.find("PopUp") != std::string::npos) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    const std::string& kind = type->text();
    if (kind == "rect") {
        if (full.find("Text1") != std::string::npos) {
            AddLayoutLabel(kTitleFont, "CONNECTION LOST", x, y, w);
        } else if (full.find("Text2") != std::string::npos) {
            AddLayoutLabel(kTextFont, "Please check your connection!", x, y, w);
        } else if (full.find("Text3") != std::string::npos) {
            AddLayoutLabel(kTextFont, "Continue your journey now!", x, y, w);
        }
        return nullptr;
    }
    if (kind == "button") {
        return AddLayoutButton(name, x, y, this, &NoNetworkScreen::ClosePopUp);
    }
    return nullptr;
}

void NoNetworkScreen::ClosePopUp() {
    // A gain notification can arrive while a button press is already closing the popup; the second
    // call then does nothing.
    if (IsClosing()) {
        return;
    }
    // Runs before the connection test and whatever its result. While the device is offline the
    // popup stays, and the next press tries both again.
    kestrane::KELoadingStub::GetInstance()->CheckForInternetAndUpdateProcess();
    if (kestrane::KEGenericUtils::GetInstance()->IsConnectedToNetwork()) {
        PopUp::ClosePopUp();
    }
}

void NoNetworkScreen::OnNetworkConnectionGain(engine::Object* object) {
    (void)object;
    ClosePopUp();
}

}  // namespace oxb
