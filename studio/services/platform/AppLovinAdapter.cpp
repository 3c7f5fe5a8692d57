/*
 * Forwards the interstitial request to Java as a static call without arguments or result.
 */
#include "studio/services/platform/AppLovinAdapter.h"

#include "engine/java/JavaPart.h"

namespace kestrane {

void AppLovinAdapter::InitializeApplovinSDK() {}

void AppLovinAdapter::DisplayInterstitial() {
    engine::JavaPart::callStaticVoid(kJavaClass, "DisplayInterstitial", "()V");
}

}  // namespace kestrane
