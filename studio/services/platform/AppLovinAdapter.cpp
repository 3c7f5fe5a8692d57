#include "studio/services/platform/AppLovinAdapter.h"

#include "studio/services/common/StandInCalls.h"

namespace kestrane {

void AppLovinAdapter::InitializeApplovinSDK() {
    StandInCalls::Record("AppLovinAdapter::InitializeApplovinSDK");
}

void AppLovinAdapter::DisplayInterstitial() {
    StandInCalls::Record("AppLovinAdapter::DisplayInterstitial");
}

}  // namespace kestrane
