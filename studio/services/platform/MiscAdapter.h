#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace engine {
class Array;
class Texture2D;
}  // namespace engine

namespace lumora {
class LMRBMFontLabel;

// The game's own platform adapter over the Java class "com/kestrane/glimmerhall/MiscManager": the
// social-network app id, the version label, vibration, the scheduling of local notifications, and
// the bridge calls nothing here uses yet. The class's five native callbacks arrive on Java threads
// and only queue notifications; the registration id reaches the stored settings on the GL thread.
class MiscAdapter : public engine::Object {
public:
    static constexpr const char* kJavaClass = "com/kestrane/glimmerhall/MiscManager";
    static constexpr const char* kVersionFont = "AdobeClean-BoldSemiCn_12";
    static constexpr const char* kPushKey = "PushNotificationKey";
    static constexpr const char* kCrossPromoRewardNotification = "CROSS_PROMO_REWARD_COIN";
    static constexpr const char* kIconImageNotification = "GotSlotIconImage";
    static constexpr const char* kSupportMailNotification = "kSendUserSupportMailNotification";
    // Carries a registration id from a Java thread to the GL thread, which stores it.
    static constexpr const char* kRegistrationIdNotification = "MiscAdapter.RegistrationId";
    static constexpr std::int32_t kVibrationMilliseconds = 500;
    static constexpr int kImageLoadAttempts = 3;

    // The first call (GL thread) initialises the Java class ("Init").
    static MiscAdapter* GetInstance();

    std::string GetFBAppID() const;
    // A new label "v" + the app's version name, white at alpha 0.2, centred near the lower left
    // corner inside the letterbox. The caller owns it.
    LMRBMFontLabel* GetVersionLabel() const;
    void VibrateDevice() const;
    // A texture of the PNG or JPEG file (empty when it does not load), owned by the caller.
    engine::Texture2D* GetImageFromPath(const std::string& path) const;

    void SetLocalNotificationForFreshInstallWithTimeRemaining(std::int32_t seconds,
                                                              const std::string& message) const;
    void SetLocalNotificationWithSpecificValuesWithTimeRemaining(std::int64_t seconds,
                                                                 const std::string& message,
                                                                 const std::string& key) const;
    void setLocalNotificationWithSpecificMessageswithStartDateAndEndDate(const std::string& message,
                                                                         std::int32_t start, std::int32_t end,
                                                                         const std::string& key) const;
    void setLocalNotificationWithSpecificMessagesFromStartDay(const std::string& message, std::int32_t start,
                                                              const std::string& key) const;
    void clearAllLocalNotifications() const;

    // The rest of the Java class, called by nothing in the game but its callbacks.
    static void CancelAllLocalNotification();
    static void ShowSearch();
    static void HideSearch();
    static void SaveBoolean(const std::string& key, bool value);
    static void SaveInteger(const std::string& key, std::int32_t value);
    static void SaveLong(const std::string& key, std::int64_t value);
    static void SaveString(const std::string& key, const std::string& value);
    static bool GetBoolean(const std::string& key, bool fallback);
    static std::int32_t GetInteger(const std::string& key, std::int32_t fallback);
    static std::int64_t GetLong(const std::string& key, std::int64_t fallback);
    static std::string GetString(const std::string& key, const std::string& fallback);
    static void ShowCrossPromo(const std::string& text);
    static bool IsMainThread();
    static void SetLocalNotificationForHourlyBonus();
    static void SetLocalNotificationForHourlyBonusWithTimeRemaining(std::int32_t seconds);
    // Two arrays of engine strings of equal length.
    static void DownloadImages(const engine::Array* urls, const engine::Array* names);
    static void RemoveFile(const std::string& path);

    // The native callbacks of the Java class, as its exported functions and the desktop call them.
    // Any thread.
    static void OnRegistrationId(const std::string& id);
    static void OnCrossPromoReward();
    static void OnIconImage(const std::string& path);
    static void OnHttpRequest(const std::string& notification, const std::string& text);
    static void OnSupportText(const std::string& text);
    // Makes the callbacks reachable where the Java part is not a JVM; GetInstance calls it.
    static void RegisterNatives();

private:
    MiscAdapter();
    void StoreRegistrationId(engine::Object* id);
};

}  // namespace lumora

namespace kestrane {
using lumora::MiscAdapter;
}  // namespace kestrane
