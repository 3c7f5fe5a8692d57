#pragma once

#include <string>

namespace lumora {

// The remote variables (A/B tests), held by the game's Java class
// "com/kestrane/glimmerhall/LeanplumManager": each operation is one call of its static method;
// with the class missing texts are empty, the switches false and no content ever arrives. When the
// Java side has loaded its content it calls back, and the content text reaches the game as the
// notification kContentLoadedNotification with an engine string. GL thread; the callback any thread.
class LeanplumAdapter {
public:
    static constexpr const char* kJavaClass = "com/kestrane/glimmerhall/LeanplumManager";
    static constexpr const char* kContentLoadedNotification = "kLeanplumContentLoadedNotification";

    LeanplumAdapter() = delete;

    static void Initialize(bool flag, const std::string& appId, const std::string& firstKey,
                           const std::string& secondKey);
    static void LoadData();
    static void ForceReload();
    static void SetUserID(const std::string& id);
    static std::string GetIAPProducts();
    static void TrackPurchase(const std::string& product, float amount);
    static void TrackEvent(const std::string& name);
    static std::string GetResourceFolderName();
    static std::string GetLTEMValues();
    static std::string GetNPSValues();
    static std::string GetDDValues();
    static std::string GetOOCValues();
    static std::string GetLOCValues();
    static std::string GetOfferButtonValues();
    static bool IsDailyDealActive();
    static bool IsGiftingActive();
    static std::string GetDailyDealButtonText();

    // The Java class's native callback: the loaded content. Any thread.
    static void OnContentLoaded(const std::string& content);
    // Makes the callback reachable where the Java part is not a JVM; LoadData calls it.
    static void RegisterNatives();
};

}  // namespace lumora

namespace kestrane {
using lumora::LeanplumAdapter;
}  // namespace kestrane
