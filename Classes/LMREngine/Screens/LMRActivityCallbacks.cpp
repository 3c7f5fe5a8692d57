/*
 * Passes both keys on to the screen manager found through the engine settings, which must be set
 * before the first key arrives.
 */
#include "LMREngine/Screens/LMRActivityCallbacks.h"

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/platform/Log.h"

namespace lumora {

void HandleActivityHomeButton() {
    EngineUtils::GetInstance()->screenManager->HandleHomeButton();
}

bool HandleActivityBackButton() {
    engine::log(engine::LogPriority::Debug, "LMRGameLayer", "back : nativeHandleBackButton");
    EngineUtils::GetInstance()->screenManager->HandleBackButton();
    return true;
}

}  // namespace lumora
