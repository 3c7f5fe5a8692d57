// The one shared analytics manager: an object of a class that is each vocabulary at once, so every
// creator answers a pointer of a class the object really is, whichever creator ran first.
#include "studio/services/analytics/KEBingoAnalyticsManager.h"
#include "studio/services/analytics/KEPokerAnalyticsManager.h"
#include "studio/services/analytics/KESlotsAnalyticsManager.h"

namespace kestrane {
namespace {

class SharedAnalyticsManager final : public KESlotsAnalyticsManager,
                                     public KEPokerAnalyticsManager,
                                     public KEBingoAnalyticsManager {
public:
    SharedAnalyticsManager() = default;
};

// Made on first use and kept for the process.
SharedAnalyticsManager* sharedInstance() {
    static SharedAnalyticsManager* shared = new SharedAnalyticsManager();
    return shared;
}

}  // namespace

template <>
KestraneAnalyticsManager* KestraneAnalyticsManager::CreateInstance<KestraneAnalyticsManager>() {
    return sharedInstance();
}

template <>
KESlotsAnalyticsManager* KestraneAnalyticsManager::CreateInstance<KESlotsAnalyticsManager>() {
    return sharedInstance();
}

template <>
KEPokerAnalyticsManager* KestraneAnalyticsManager::CreateInstance<KEPokerAnalyticsManager>() {
    return sharedInstance();
}

template <>
KEBingoAnalyticsManager* KestraneAnalyticsManager::CreateInstance<KEBingoAnalyticsManager>() {
    return sharedInstance();
}

}  // namespace kestrane
