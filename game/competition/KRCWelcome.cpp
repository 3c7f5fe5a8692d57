/*
 * Shows the club's greeting over the shared art and bar and turns its own show flag off.
 */
#include "game/competition/KRCWelcome.h"

#include "LMREngine/Utils/LMRUserDefaults.h"
#include "game/analytics/AnalyticManager.h"

namespace oxb {

void KRCWelcome::LoadContent() {
    AnalyticManager::LogKRCGUI("popup", "open_KRCWelcome");
    KRCBasePopUp::LoadContent();
    SetProgressBars();
    LayoutScreen(kLayout, 1);
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    // Stored while loading, not on closing, so a game that ends with the popup open does not greet
    // again.
    settings->setBool(false, kShowKey);
    settings->synchronize();
    RevealScreen();
}

void KRCWelcome::Update(std::int64_t milliseconds) {
    UpdateBarAndPointer(milliseconds);
}

void KRCWelcome::ClosePopUp() {
    ClosePopUpLogged("KRCWelcome");
}

}  // namespace oxb
