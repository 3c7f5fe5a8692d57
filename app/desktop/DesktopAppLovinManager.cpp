/*
 * Keeps a list of the advert calls the game makes: the registered handler records each
 * DisplayInterstitial in one shared RecordedCalls, which calls() reads and reset() empties.
 */
#include "app/desktop/DesktopAppLovinManager.h"

#include "app/desktop/DesktopJavaPart.h"

namespace desktop {
namespace {

RecordedCalls& adverts() {
    // Not destroyed, so a handler still running while the process ends finds it.
    static RecordedCalls* shared = new RecordedCalls("DesktopAppLovinManager");
    return *shared;
}

}  // namespace

std::vector<RecordedCall> DesktopAppLovinManager::calls() {
    return adverts().calls();
}

void DesktopAppLovinManager::reset() {
    adverts().clear();
}

void registerAppLovinManager(DesktopJavaPart& javaPart) {
    javaPart.registerMethod("com/kestrane/glimmerhall/AppLovinManager", "DisplayInterstitial", "()V",
                            [](const std::vector<engine::JavaValue>& arguments) {
                                adverts().record("DisplayInterstitial", arguments);
                                return engine::JavaValue();
                            });
}

}  // namespace desktop
