#include "game/machines/PayTableScreen.h"

namespace oxb {

void PayTableScreen::HandleTouchEndAtX(int x, int y) {
    (void)x;
    (void)y;
    ExitScreen();
}

}  // namespace oxb
