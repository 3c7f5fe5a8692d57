#include "game/machines/GHMachineLoadingScreen.h"

#include "LMREngine/Screens/LMRLoadingScreen.h"

namespace oxb {

void GHMachineLoadingScreen::ScreenAnimatingIn() {
    lumora::LMRLoadingScreen::GetInstance()->ScreenFade();
}

void GHMachineLoadingScreen::ScreenAnimatingOut() {
    lumora::LMRLoadingScreen::GetInstance()->ScreenFade();
}

}  // namespace oxb
