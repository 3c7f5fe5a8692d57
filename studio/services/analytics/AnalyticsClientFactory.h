#pragma once

#include <memory>

#include "studio/services/analytics/EventTrackerClient.h"
#include "studio/services/analytics/InHouseEventsClient.h"

namespace kestrane {

// Makes the studio analytics manager's in-house client and event tracker: the real ones
// (KEInHouseAnalytics, KEAdvanceAnalyticsManager, each released when its last holder lets go), or,
// in tests, recording ones that stand in their place.
class AnalyticsClientFactory {
public:
    virtual ~AnalyticsClientFactory() = default;

    virtual std::shared_ptr<InHouseEventsClient> makeInHouseClient();
    virtual std::shared_ptr<EventTrackerClient> makeEventTracker();
};

}  // namespace kestrane
