#include "game/platform/LocalNotificationManager.h"

#include <string>

#include "studio/services/common/StandInCalls.h"

namespace oxb {

LocalNotificationManager* LocalNotificationManager::getInstance() {
    static LocalNotificationManager instance;
    return &instance;
}

void LocalNotificationManager::FireNotificationsForNonPlayingUsers() {
    kestrane::StandInCalls::Record("LocalNotificationManager::FireNotificationsForNonPlayingUsers");
}

void LocalNotificationManager::FireNotificationsForPlayingUsers() {
    kestrane::StandInCalls::Record("LocalNotificationManager::FireNotificationsForPlayingUsers");
}

void LocalNotificationManager::FireNotificationForDailyBonus(int seconds) {
    kestrane::StandInCalls::Record("LocalNotificationManager::FireNotificationForDailyBonus " +
                                   std::to_string(seconds));
}

}  // namespace oxb
