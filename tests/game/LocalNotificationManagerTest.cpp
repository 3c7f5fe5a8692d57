// The local notifications that call the player back: what reaches the desktop Java part's
// "LocalNotifications.log" and the stored settings, for the sheet's rows, the spender categories,
// the first-install reminder, the streak and the daily bonus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/DesktopMiscManager.h"
#include "game/platform/LocalNotificationManager.h"
#include "game/state/User.h"
#include "tests/game/GameStateFixture.h"
#include "tests/support/PythonReference.h"

namespace {

using oxb::LocalNotificationManager;

constexpr long long kHour = 3600;

// Lapse rows 3 to 5 with windows of 1, 30 and 29 days, a streak row for days 0 to 3 and the daily
// bonus row; messages name their row and category.
constexpr const char* kSheet = R"([
  {"id":"1","type":"install","firstTimerUser":"Welcome"},
  {"id":"2","type":"dailyBonus","nonSpender":"bonus-0","spender":"bonus-1","whaleSpender":"bonus-2"},
  {"id":"3","type":"lapse","nonSpender":"lapse3-0","spender":"lapse3-1","whaleSpender":"lapse3-2","start":"2","end":"3"},
  {"id":"4","type":"lapse","nonSpender":"lapse4-0","spender":"lapse4-1","whaleSpender":"lapse4-2","start":"3","end":"33"},
  {"id":"5","type":"lapse","nonSpender":"lapse5-0","spender":"lapse5-1","whaleSpender":"lapse5-2","start":"3","end":"32"},
  {"id":"6","type":"streak","nonSpender":"streak-0","spender":"streak-1","whaleSpender":"streak-2","start":"0","end":"3"},
  {"id":"7","type":"streak","nonSpender":"later-0","start":"0","end":"9"},
  {"id":"8","type":"other","nonSpender":"never","start":"0","end":"9"}])";

class LocalNotificationManagerTest : public testing_support::GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        setSheet("localNotification", kSheet);
        user_ = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user_);
        user_->release();
        manager()->setUserCatagory(0);
    }
    void TearDown() override {
        manager()->setUserCatagory(0);
        GameStateTest::TearDown();
    }
    static LocalNotificationManager* manager() { return LocalNotificationManager::getInstance(); }
    static lumora::LMRUserDefaults* settings() { return lumora::LMRUserDefaults::standardUserDefaults(); }
    std::vector<std::string> scheduled() const {
        return testing_support::outputLines(documents_.read(desktop::DesktopMiscManager::kNotificationLog));
    }
    // The app's background entry at the given time, as the shell makes it.
    void background(long long now, int dailyBonusSeconds = 0) {
        engine::Clock::setFixedMilliseconds(now * 1000);
        manager()->FireNotificationsForNonPlayingUsers();
        manager()->FireNotificationsForPlayingUsers();
        manager()->FireNotificationForDailyBonus(dailyBonusSeconds);
    }
    static std::string window(const char* message, int start, int end, const char* key) {
        return std::string(R"({"end":)") + std::to_string(end) + R"(,"key":")" + key + R"(","message":")" +
               message +
               R"(","method":"SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate","start":)" +
               std::to_string(start) + "}";
    }
    static std::string fromDay(const char* message, int start, const char* key) {
        return std::string(R"({"key":")") + key + R"(","message":")" + message +
               R"(","method":"SetLocalNotificationWithSpecificMessagesFromStartDay","start":)" +
               std::to_string(start) + "}";
    }
    static std::string inSeconds(const std::string& message, long long seconds, const char* key) {
        return std::string(R"({"key":")") + key + R"(","message":")" + message +
               R"(","method":"SetLocalNotificationWithSpecificValuesWithTimeRemaining","seconds":)" +
               std::to_string(seconds) + "}";
    }
    static std::string install(const char* message) {
        return std::string(R"({"message":")") + message +
               R"(","method":"SetLocalNotificationForFreshInstallWithTimeRemaining","seconds":900})";
    }

    oxb::User* user_ = nullptr;
};

TEST_F(LocalNotificationManagerTest, TheFirstBackgroundSchedulesTheInstallReminderOnceAndEveryLapseRow) {
    background(kNow);
    const std::vector<std::string> lapses = {window("lapse3-0", 2, 3, "20"), fromDay("lapse4-0", 3, "30"),
                                             window("lapse5-0", 3, 32, "30")};
    std::vector<std::string> expected = {install("Welcome")};
    expected.insert(expected.end(), lapses.begin(), lapses.end());
    EXPECT_EQ(scheduled(), expected);
    EXPECT_TRUE(settings()->getBool(LocalNotificationManager::kFirstInstallKey));
    // The first run starts the streak and schedules none of it.
    EXPECT_EQ(settings()->getDouble(LocalNotificationManager::kStartingDateKey), static_cast<double>(kNow));
    EXPECT_EQ(settings()->getDouble(LocalNotificationManager::kCurrentDateKey), static_cast<double>(kNow));

    background(kNow + kHour);
    expected.insert(expected.end(), lapses.begin(), lapses.end());
    expected.push_back(inSeconds("streak-0", 86400, "01"));
    EXPECT_EQ(scheduled(), expected);
}

TEST_F(LocalNotificationManagerTest, TheStreakFollowsTheGapSinceTheLastRun) {
    struct Case {
        const char* what;
        long long lastRun;    // seconds before now; negative: in the future
        long long streakAge;  // seconds since the streak began
        std::vector<std::string> streak;
        bool restarted;
    };
    const Case cases[] = {
        {"back after 20 hours, day 2 of the streak",
         20 * kHour,
         2 * 86400,
         {inSeconds("streak-0", 86400, "01")},
         false},
        {"back after 30 hours", 30 * kHour, 2 * 86400, {}, true},
        // The first matching row wins even when a later one matches too; day 5 matches only the later.
        {"day 5 of the streak", kHour, 5 * 86400, {inSeconds("later-0", 86400, "01")}, false},
        {"day 12: no row", kHour, 12 * 86400, {}, false},
        // A clock set back must not keep an old streak alive: a last run in the future restarts it.
        {"last run in the future", -2 * kHour, 2 * 86400, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        documents_.write(desktop::DesktopMiscManager::kNotificationLog, "");
        settings()->setBool(true, LocalNotificationManager::kFirstInstallKey);
        settings()->setDouble(static_cast<double>(kNow - c.lastRun),
                              LocalNotificationManager::kCurrentDateKey);
        settings()->setDouble(static_cast<double>(kNow - c.streakAge),
                              LocalNotificationManager::kStartingDateKey);
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        manager()->FireNotificationsForPlayingUsers();
        EXPECT_EQ(scheduled(), c.streak);
        EXPECT_EQ(settings()->getDouble(LocalNotificationManager::kCurrentDateKey),
                  static_cast<double>(kNow));
        EXPECT_EQ(settings()->getDouble(LocalNotificationManager::kStartingDateKey),
                  static_cast<double>(c.restarted ? kNow : kNow - c.streakAge));
    }
}

TEST_F(LocalNotificationManagerTest, TheSpenderCategoryPicksTheMessage) {
    struct Case {
        float cart;    // the cart's monetization factor
        float player;  // the player's
        int category;
    };
    const Case cases[] = {{1, 5, 0}, {1, 5.5f, 1}, {1, 500, 1}, {1, 501, 2}, {0, 0.01f, 2}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cart " << c.cart << ", player " << c.player);
        setSheet("userSegmentation", R"([{"userAction":"montization_on_coins","monetization_factor":)" +
                                         std::to_string(c.cart) + "}]");
        freshGameData();
        user_->setMonetizationFactor(c.player);
        documents_.write(desktop::DesktopMiscManager::kNotificationLog, "");
        manager()->FireNotificationForDailyBonus(60);
        EXPECT_EQ(manager()->getUserCatagory(), c.category);
        EXPECT_EQ(scheduled(), (std::vector<std::string>{
                                   inSeconds("bonus-" + std::to_string(c.category), 60, "DAILY_BONUS_KEY")}));
    }
    // A value that compares with nothing leaves the category as it was.
    user_->setMonetizationFactor(std::numeric_limits<float>::quiet_NaN());
    manager()->SetUserCatagories();
    EXPECT_EQ(manager()->getUserCatagory(), 0);
    // Another category schedules nothing.
    manager()->setUserCatagory(7);
    documents_.write(desktop::DesktopMiscManager::kNotificationLog, "");
    user_->setMonetizationFactor(std::numeric_limits<float>::quiet_NaN());
    manager()->FireNotificationForDailyBonus(60);
    EXPECT_EQ(scheduled(), std::vector<std::string>{});
}

TEST_F(LocalNotificationManagerTest, NothingIsScheduledWhenSwitchedOffOrWithoutASheet) {
    // Off: no Java call, no setting touched.
    settings()->setBool(false, LocalNotificationManager::kEnabledKey);
    background(kNow, 60);
    EXPECT_TRUE(desktop::DesktopMiscManager::calls().empty());
    EXPECT_FALSE(settings()->haveString(LocalNotificationManager::kFirstInstallKey));
    EXPECT_FALSE(settings()->haveString(LocalNotificationManager::kCurrentDateKey));

    // On, but a daily bonus already due schedules nothing of its own.
    settings()->setBool(true, LocalNotificationManager::kEnabledKey);
    for (const int seconds : {0, -5}) {
        manager()->FireNotificationForDailyBonus(seconds);
    }
    EXPECT_TRUE(desktop::DesktopMiscManager::calls().empty());

    // No sheet: nothing from it, and the reminder waits for a sheet that has its text.
    setSheet("localNotification");
    background(kNow, 60);
    EXPECT_EQ(scheduled(), std::vector<std::string>{});
    EXPECT_FALSE(settings()->getBool(LocalNotificationManager::kFirstInstallKey));

    // Clearing empties the log.
    setSheet("localNotification", kSheet);
    background(kNow, 60);
    EXPECT_FALSE(scheduled().empty());
    manager()->ClearAllLocalNotifications();
    EXPECT_EQ(scheduled(), std::vector<std::string>{});
}

}  // namespace
