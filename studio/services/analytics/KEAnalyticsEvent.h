#pragma once

#include "LMREngine/Analytics/LMRAnalyticsEvent.h"
#include "LMREngine/Analytics/LMRAppPlatform.h"
#include "LMREngine/Analytics/LMRTrackerState.h"

namespace kestrane {

// The studio's event tracker shares the framework's events and platform names field for field.
using KEAnalyticsEvent = aam::LMRAnalyticsEvent;
using KEAppPlatform = aam::LMRAppPlatform;

// The studio's stored tracker state, a singleton separate from the framework's.
class LocalStorage : public aam::LMRTrackerState {
public:
    static LocalStorage* GetInstance();
};

}  // namespace kestrane
