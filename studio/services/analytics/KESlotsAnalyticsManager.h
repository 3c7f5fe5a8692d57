#pragma once

#include "studio/services/analytics/KestraneAnalyticsManager.h"

namespace kestrane {

// The slot games' entry to the studio analytics: so far the studio manager itself, whose record
// keeps the events.
class KESlotsAnalyticsManager {
public:
    static KestraneAnalyticsManager* GetInstance();
};

}  // namespace kestrane
