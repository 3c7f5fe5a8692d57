#include "studio/services/platform/AppLovinAdapter.h"

#include "studio/services/common/StandInCalls.h"

namespace kestrane {

void AppLovinAdapter::InitializeApplovinSDK() {
    StandInCalls::Record("AppLovinAdapter::InitializeApplovinSDK");
}

}  // namespace kestrane
