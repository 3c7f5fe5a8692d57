#pragma once

#include <cstdint>
#include <vector>

#include "app/desktop/RecordedCalls.h"

namespace desktop {

class DesktopJavaPart;

// The offer wall "com/kestrane/glimmerhall/TapjoyManager" on the desktop: a points balance kept in
// the documents file kPointsFile. "LaunchOfferWall" adds the configured points (as if the player
// finished an offer), then reports the wall closed; "GetTapPoints" reports the balance through the
// earned-points callback; "SpendTapPoints" deducts, "AwardTapPoints" adds. The callbacks run on the
// Java part's thread. Safe from any thread.
class DesktopTapjoyManager {
public:
    static constexpr const char* kPointsFile = "TapjoyPoints.txt";
    static constexpr std::int32_t kDefaultOfferPoints = 250;

    DesktopTapjoyManager() = delete;

    static void setOfferPoints(std::int32_t points);
    // The balance in the documents folder (0 when there is none).
    static std::int64_t balance();
    static void setBalance(std::int64_t points);
    static std::vector<RecordedCall> calls();
    // The default offer, nothing recorded (the balance file stays).
    static void reset();
};

void registerTapjoyManager(DesktopJavaPart& javaPart);

}  // namespace desktop
