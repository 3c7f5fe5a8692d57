#pragma once

namespace host {

// Whether a key pressed in the window is the back key: Escape and the Android back key always,
// Backspace only while no text field has the keyboard (then it deletes a character instead).
bool isBackKey(int sdlKeycode, bool typing);

}  // namespace host
