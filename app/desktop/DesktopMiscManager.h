#pragma once

namespace desktop {

class DesktopJavaPart;

// The handlers of the game's own Java class "com/kestrane/glimmerhall/MiscManager" that the game
// calls so far: the version name, which is this program's version.
void registerMiscManager(DesktopJavaPart& javaPart);

}  // namespace desktop
