#pragma once

#include <vector>

#include "app/desktop/RecordedCalls.h"

namespace desktop {

class DesktopJavaPart;

// The interstitial adverts "com/kestrane/glimmerhall/AppLovinManager" on the desktop: recorded, not
// shown. Safe from any thread.
class DesktopAppLovinManager {
public:
    DesktopAppLovinManager() = delete;
    static std::vector<RecordedCall> calls();
    static void reset();
};

void registerAppLovinManager(DesktopJavaPart& javaPart);

}  // namespace desktop
