#pragma once

namespace kestrane {

// The interstitial-advert adapter. This build starts no advert SDK: the initialisation at launch
// and the interstitial do nothing but note their calls in the stand-in journal.
class AppLovinAdapter {
public:
    AppLovinAdapter() = delete;

    static void InitializeApplovinSDK();
    static void DisplayInterstitial();
};

}  // namespace kestrane
