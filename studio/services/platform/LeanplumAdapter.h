#pragma once

#include <string>

namespace kestrane {

// The remote-variable adapter. Until its bridge to the app's Java part exists it answers the gifting
// flag set by the host (or a test) and counts the loads asked of it; the loaded content arrives as
// the notification "kLeanplumContentLoadedNotification" with an engine string holding the text.
class LeanplumAdapter {
public:
    static constexpr const char* kContentLoadedNotification = "kLeanplumContentLoadedNotification";

    static bool IsGiftingActive();
    static void SetGiftingActive(bool active);
    static void LoadData();
    // The remote variables' daily deal: whether it runs, and its button's caption.
    static bool IsDailyDealActive();
    static std::string GetDailyDealButtonText();
    static void SetDailyDeal(bool active, std::string buttonText);
    // The daily deal's values as JSON text ("singleOfferActive", "name", "text1", ...).
    static std::string GetDDValues();
    static void SetDDValues(std::string json);

    static int loadRequests();
    static void Reset();
};

}  // namespace kestrane
