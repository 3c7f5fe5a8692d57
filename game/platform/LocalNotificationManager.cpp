/*
 * Turns the rows of the notification sheet into scheduled reminders. Each Fire method first checks
 * the stored setting, then refreshes the spender category, then walks the rows and hands the
 * matching texts to the platform adapter. The category selects the text column, so it must be
 * current before the walk. The streak reminder also depends on two stored dates, which its method
 * reads and rewrites on the way.
 */
#include "game/platform/LocalNotificationManager.h"

#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Clock.h"
#include "game/state/GameData.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/platform/MiscAdapter.h"

namespace oxb {
namespace {

// Row id of the daily bonus; the lapse and streak passes take only rows with a higher id.
constexpr int kDailyBonusRow = 2;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kStreakGapHours = 24.0;
constexpr int kLongWindowDays = 29;

lumora::LMRUserDefaults* settings() {
    return lumora::LMRUserDefaults::standardUserDefaults();
}

bool enabled() {
    return settings()->getBool(LocalNotificationManager::kEnabledKey, true);
}

const engine::Array* sheet() {
    return kestrane::KEGameDataManager::GetInstance()->getSheetData(LocalNotificationManager::kSheet);
}

std::string textOf(const engine::Dictionary* row, const char* column) {
    // A missing cell and one that is not a string both give a null cast, read here as empty text
    // and in numberOf as 0.
    const auto* value = dynamic_cast<const engine::String*>(row->objectForKey(column));
    return value != nullptr ? value->text() : std::string();
}

int numberOf(const engine::Dictionary* row, const char* column) {
    const auto* value = dynamic_cast<const engine::String*>(row->objectForKey(column));
    return value != nullptr ? value->intValue() : 0;
}

// The rows of the sheet that are dictionaries, in order.
template <typename Visit>
void eachRow(const engine::Array* rows, Visit visit) {
    if (rows == nullptr) {
        return;
    }
    for (const engine::Object* object : *rows) {
        if (const auto* row = dynamic_cast<const engine::Dictionary*>(object)) {
            // The visitor returns false to end the walk early.
            if (!visit(row)) {
                return;
            }
        }
    }
}

lumora::MiscAdapter* misc() {
    return lumora::MiscAdapter::GetInstance();
}

}  // namespace

LocalNotificationManager* LocalNotificationManager::getInstance() {
    static LocalNotificationManager* instance = new LocalNotificationManager();  // for the process
    return instance;
}

void LocalNotificationManager::SetUserCatagories() {
    if (!enabled()) {
        return;
    }
    const float cart = GameData::GetInstance()->GetInAppCartMonetizationFactor();
    const User* record = User::GetInstance();
    // Without a user the category keeps its last value.
    if (record == nullptr) {
        return;
    }
    const float player = record->getMonetizationFactor();
    // Written as three tests so that a value that compares with nothing (NaN) changes nothing.
    if (player <= 5.0f * cart) {
        userCategory_ = 0;
    } else if (player > 5.0f * cart && player <= 500.0f * cart) {
        userCategory_ = 1;
    } else if (player > 500.0f * cart) {
        userCategory_ = 2;
    }
}

bool LocalNotificationManager::messageFor(const engine::Dictionary* row, std::string* message) const {
    static const char* const kColumns[] = {"nonSpender", "spender", "whaleSpender"};
    // The public setter accepts any number, so the range is checked before it indexes the columns.
    if (userCategory_ < 0 || userCategory_ > 2) {
        return false;
    }
    *message = textOf(row, kColumns[userCategory_]);
    return true;
}

void LocalNotificationManager::FireNotificationsForNonPlayingUsers() {
    if (!enabled()) {
        return;
    }
    SetUserCatagories();
    const engine::Array* rows = sheet();
    if (!settings()->getBool(kFirstInstallKey, false)) {
        const auto* first = rows != nullptr && !rows->empty()
                                ? dynamic_cast<const engine::Dictionary*>(rows->objectAt(0))
                                : nullptr;
        // Without a first row there is no text: the reminder waits for a sheet that has one.
        if (first != nullptr) {
            misc()->SetLocalNotificationForFreshInstallWithTimeRemaining(kFirstInstallDelaySeconds,
                                                                         textOf(first, "firstTimerUser"));
            // Stored only once the reminder is scheduled, so a run that finds no first row tries
            // again next time.
            settings()->setBool(true, kFirstInstallKey);
        }
    }
    eachRow(rows, [this](const engine::Dictionary* row) {
        std::string message;
        if (numberOf(row, "id") > kDailyBonusRow && textOf(row, "type") == "lapse" &&
            messageFor(row, &message)) {
            const int start = numberOf(row, "start");
            const int end = numberOf(row, "end");
            // The last digit keeps the two kinds of reminder apart: a start of 3 gives "30" here
            // and "31" in the streak pass. Lapse rows with the same start share a key.
            const std::string key = std::to_string(start) + "0";
            // Start 1 and end 30 differ by 29 and keep their end day; with end 31 the difference
            // is 30 and only the start day is passed on.
            if (end - start > kLongWindowDays) {
                misc()->setLocalNotificationWithSpecificMessagesFromStartDay(message, start, key);
            } else {
                misc()->setLocalNotificationWithSpecificMessageswithStartDateAndEndDate(message, start, end,
                                                                                        key);
            }
        }
        return true;
    });
}

// Keeps two dates: the current one moves with every enabled run, while the starting one moves only
// when a streak begins, so their distance is the streak's length.
void LocalNotificationManager::FireNotificationsForPlayingUsers() {
    if (!enabled()) {
        return;
    }
    SetUserCatagories();
    const engine::Array* rows = sheet();
    const double now = static_cast<double>(engine::Clock::nowSeconds());
    // A missing date reads as 0, so with a clock counting from 1970 the first run sees a gap far
    // over 24 hours and begins a streak.
    const double last = settings()->getDouble(kCurrentDateKey, 0.0);
    const double hours = (now - last) / kSecondsPerHour;
    // A last run in the future (a clock set back) would otherwise keep an old streak alive.
    if (hours > kStreakGapHours || now < last) {
        settings()->setDouble(now, kStartingDateKey);
        settings()->setDouble(now, kCurrentDateKey);
        settings()->synchronize();
        return;
    }
    settings()->setDouble(now, kCurrentDateKey);
    // Fractional days: 129600 seconds since the start give 1.5.
    const float days =
        static_cast<float>((now - settings()->getDouble(kStartingDateKey, 0.0)) / kSecondsPerDay);
    settings()->synchronize();
    eachRow(rows, [this, days](const engine::Dictionary* row) {
        if (numberOf(row, "id") <= kDailyBonusRow || textOf(row, "type") != "streak") {
            return true;
        }
        const int start = numberOf(row, "start");
        const int end = numberOf(row, "end");
        // Both bounds are exclusive: a row from 1 to 3 takes 1.5 or 2 days, but neither exactly 1
        // nor exactly 3.
        if (!(static_cast<float>(start) < days && days < static_cast<float>(end))) {
            return true;
        }
        std::string message;
        if (messageFor(row, &message)) {
            misc()->SetLocalNotificationWithSpecificValuesWithTimeRemaining(kStreakDelaySeconds, message,
                                                                            std::to_string(start) + "1");
        }
        return false;  // only the first matching row
    });
}

void LocalNotificationManager::FireNotificationForDailyBonus(int seconds) {
    if (!enabled() || seconds <= 0) {
        return;
    }
    SetUserCatagories();
    eachRow(sheet(), [this, seconds](const engine::Dictionary* row) {
        std::string message;
        if (numberOf(row, "id") == kDailyBonusRow && messageFor(row, &message)) {
            misc()->SetLocalNotificationWithSpecificValuesWithTimeRemaining(seconds, message, kDailyBonusKey);
        }
        // The walk goes on after a match, so several rows with the bonus id would each be
        // scheduled under the same key.
        return true;
    });
}

// Does not look at the stored setting, so reminders can be cleared after notifications are
// switched off.
void LocalNotificationManager::ClearAllLocalNotifications() {
    misc()->clearAllLocalNotifications();
}

}  // namespace oxb
