#pragma once

#include "engine/base/Object.h"

namespace kestrane {

// The interstitial adverts, shown by the game's Java class "com/kestrane/glimmerhall/AppLovinManager";
// nothing is shown when the class is missing. Static operations; GL thread.
class AppLovinAdapter : public engine::Object {
public:
    static constexpr const char* kJavaClass = "com/kestrane/glimmerhall/AppLovinManager";

    // The advert service needs no native start: this does nothing and calls no Java method.
    static void InitializeApplovinSDK();
    static void DisplayInterstitial();

private:
    AppLovinAdapter() = default;
};

}  // namespace kestrane
