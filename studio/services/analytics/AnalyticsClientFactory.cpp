/*
 * Builds the concrete analytics clients and hands them out behind their interfaces, in shared
 * pointers that call release() in place of delete.
 */
#include "studio/services/analytics/AnalyticsClientFactory.h"

#include "studio/services/analytics/KEAdvanceAnalyticsManager.h"
#include "studio/services/analytics/KEInHouseAnalytics.h"

namespace kestrane {

std::shared_ptr<InHouseEventsClient> AnalyticsClientFactory::makeInHouseClient() {
    // The deleter casts back to the concrete class because the interface declares no release().
    return std::shared_ptr<InHouseEventsClient>(new KEInHouseAnalytics(), [](InHouseEventsClient* client) {
        static_cast<KEInHouseAnalytics*>(client)->release();
    });
}

std::shared_ptr<EventTrackerClient> AnalyticsClientFactory::makeEventTracker() {
    return std::shared_ptr<EventTrackerClient>(
        new KEAdvanceAnalyticsManager(),
        [](EventTrackerClient* client) { static_cast<KEAdvanceAnalyticsManager*>(client)->release(); });
}

}  // namespace kestrane
