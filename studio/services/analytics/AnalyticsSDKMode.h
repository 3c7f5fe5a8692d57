#pragma once

namespace kestrane {

// An analytics SDK's mode: 1 is production, 0 keeps the mode an adapter has, any other value is a
// non-production mode.
enum AnalyticsSDKMode : int {
    AnalyticsSDKModeKeep = 0,
    AnalyticsSDKModeProduction = 1,
};

// The platform an analytics client reports (KestraneAnalyticsManager::GetPlatform names it).
enum PlatForm : int {
    PlatFormIOS = 0,
    PlatFormAndroid = 1,
    PlatFormAmazon = 2,
    PlatFormWindows = 3,
};

}  // namespace kestrane
