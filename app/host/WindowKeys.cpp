/*
 * Maps an SDL key code to a yes or no in one switch, keeping no state between calls.
 */
#include "app/host/WindowKeys.h"

#include <SDL.h>

namespace host {

bool isBackKey(int sdlKeycode, bool typing) {
    switch (sdlKeycode) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return true;
        case SDLK_BACKSPACE:
            return !typing;
        default:
            return false;
    }
}

}  // namespace host
