#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace engine {
class Dictionary;
}

namespace oxb {

// Decides which local notifications call the player back when the app goes to the background, with
// which texts and keys, from the "localNotification" sheet and the player's spender category; the
// Java part schedules them through MiscAdapter. The stored setting "Notification" (absent: on)
// switches it all off. Time comes from engine::Clock. GL thread.
class LocalNotificationManager : public engine::Object {
public:
    static constexpr const char* kSheet = "localNotification";
    static constexpr const char* kEnabledKey = "Notification";
    static constexpr const char* kFirstInstallKey = "localNotificationForFirstTimeUser";
    static constexpr const char* kCurrentDateKey = "currentDate";
    static constexpr const char* kStartingDateKey = "startingDate";
    static constexpr const char* kDailyBonusKey = "DAILY_BONUS_KEY";
    static constexpr std::int32_t kFirstInstallDelaySeconds = 900;
    static constexpr std::int64_t kStreakDelaySeconds = 86400;

    static LocalNotificationManager* getInstance();

    // 0 non-spender, 1 spender, 2 whale spender.
    virtual int getUserCatagory() const { return userCategory_; }
    virtual void setUserCatagory(int category) { userCategory_ = category; }

    // The category from the player's monetization factor against the cart's.
    void SetUserCatagories();
    // The first-install reminder (once) and the reminders for a player who stays away.
    void FireNotificationsForNonPlayingUsers();
    // The reminder for a player who comes back within a day; a longer gap (or a last run in the
    // future) starts the streak again and schedules nothing.
    void FireNotificationsForPlayingUsers();
    // The daily bonus is ready after that many seconds; zero or less schedules nothing.
    void FireNotificationForDailyBonus(int seconds);
    void ClearAllLocalNotifications();

private:
    LocalNotificationManager() = default;

    // The row's message for the current category; nothing for another category.
    bool messageFor(const engine::Dictionary* row, std::string* message) const;

    int userCategory_ = 0;
};

}  // namespace oxb
