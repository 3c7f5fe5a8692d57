#pragma once

namespace desktop {

class DesktopJavaPart;

// The handlers of "com/lumora/lmrjavalib/LMRFileSaver": files in the engine's documents folder,
// copies out of the app package, downloads through libcurl and the user agent. Every name relative
// to the documents folder is checked; a refused name is logged and changes nothing.
void registerFileSaver(DesktopJavaPart& javaPart);

}  // namespace desktop
