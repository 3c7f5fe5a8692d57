#pragma once

namespace kestrane {

// The interstitial-advert adapter. This build starts no advert SDK: the initialisation at launch
// does nothing but note the call in the stand-in journal.
class AppLovinAdapter {
public:
    AppLovinAdapter() = delete;

    static void InitializeApplovinSDK();
};

}  // namespace kestrane
