#pragma once

namespace oxb {

// Schedules the local notifications that call the player back. So far it notes each request in the
// stand-in journal, with its delay; the scheduling through the app's Java part comes with the
// platform services.
class LocalNotificationManager {
public:
    static LocalNotificationManager* getInstance();

    void FireNotificationsForNonPlayingUsers();
    void FireNotificationsForPlayingUsers();
    // The daily bonus is ready after that many seconds; zero or less schedules nothing.
    void FireNotificationForDailyBonus(int seconds);

private:
    LocalNotificationManager() = default;
};

}  // namespace oxb
