/*
 * Checks the lookups that turn the server's sheets into game values such as bets, levels, bonuses,
 * packs and feeds. Tests read the fixture's sheets through the singleton, then replace a sheet and
 * read again to see what changes and what is kept. The row of mobile defaults is kept for the life
 * of the instance, so tests that change it ask for a fresh one. Some lookups make a new array that
 * the caller must release, and others hand out objects that stay owned elsewhere; the tests treat
 * the two differently.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopLeanplumManager.h"
#include "engine/base/AutoreleasePool.h"
#include "game/state/GameData.h"
#include "game/state/User.h"
#include "tests/game/GameStateFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SocialNetworkTestSupport.h"

using oxb::GameData;
using oxb::User;

namespace {

// The cast is not checked, so this may be used only on arrays that hold strings and nothing else.
std::vector<std::string> texts(const engine::Array* array) {
    std::vector<std::string> out;
    for (const engine::Object* object : *array) {
        out.push_back(static_cast<const engine::String*>(object)->text());
    }
    return out;
}

// Releases a new array made for the caller once the test is done with it.
struct Owned {
    // Takes over the reference the lookup made for its caller and adds none, so the destructor's
    // single release balances it. Wrapping a borrowed array, such as a sheet's own bet list, would
    // release it once too often.
    explicit Owned(engine::Array* made) : array(made) {}
    ~Owned() { array->release(); }
    // A copy would release the same array a second time.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    engine::Array* array;
};

class GameDataLookups : public testing_support::GameStateTest {
protected:
    // Asks for the instance at each call instead of keeping a pointer, so after a fresh instance
    // is made this returns the new one.
    GameData* data() { return GameData::GetInstance(); }

    // A record held by the user-data manager, as the application makes it.
    User* installUser() {
        auto* user = new User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        user->release();
        // The pointer is borrowed: the manager's reference keeps the record alive, and the test
        // must not release it.
        return user;
    }
};

TEST_F(GameDataLookups, BetSegmentsByBalance) {
    struct Case {
        long long balance;
        int segment;
        int defaultBet;
        int lines;
        long long maxBet;
        std::size_t betCount;
    };
    // The cases sit on both sides of each threshold: 9999 is still segment 0 and 10000 is already
    // segment 1, so a threshold belongs to the segment it opens. The last balance is far above the
    // 32-bit range and must still find the top segment.
    const Case cases[] = {
        {0, 0, 10, 20, 100, 5},
        {9999, 0, 10, 20, 100, 5},
        {10000, 1, 50, 25, 1000, 6},
        {99999, 1, 50, 25, 1000, 6},
        {100000, 2, 250, 30, 5000000000LL, 3},  // "250.75" in an integer column reads 250
        {5000000, 2, 250, 30, 5000000000LL, 3},
        {8000000000LL, 2, 250, 30, 5000000000LL, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        EXPECT_EQ(data()->GetUserSegmentIndex(c.balance), c.segment);
        EXPECT_EQ(data()->GetDefaultBetAmount(c.balance), c.defaultBet);
        EXPECT_EQ(data()->GetDefaultBetLines(c.balance), c.lines);
        EXPECT_EQ(data()->GetMaxBetAmount(c.balance), c.maxBet);
        EXPECT_EQ(data()->GetNumBetAmountsforBalance(c.balance), static_cast<int>(c.betCount));
        EXPECT_EQ(data()->GetBetAmountsforBalance(c.balance)->count(), c.betCount);
    }
    // The bet list is the sheet row's own array.
    engine::Array* sheet = kestrane::KEGameDataManager::GetInstance()->getSheetData("betStructure");
    // Compares addresses, not contents. The list belongs to the sheet, so a caller must neither
    // release nor change it.
    EXPECT_EQ(data()->GetBetAmountsforBalance(10000),
              static_cast<engine::Dictionary*>(sheet->objectAt(1))->objectForKey("playerVisibleBetRange"));
}

TEST_F(GameDataLookups, BetsBelowTheFirstThresholdUseTheFirstRowAndReportOnce) {
    testing_support::LogCapture log;
    // The index tells the truth, -1, while the values fall back on the first row: bet 10, maximum
    // 100, five amounts.
    EXPECT_EQ(data()->GetUserSegmentIndex(-1), -1);
    EXPECT_EQ(data()->GetDefaultBetAmount(-1), 10);
    EXPECT_EQ(data()->GetMaxBetAmount(-50), 100);
    EXPECT_EQ(data()->GetNumBetAmountsforBalance(-50), 5);
    EXPECT_EQ(log.count("no bet segment"), 1u);

    // Without rows there is nothing to fall back on, so the numbers are 0. The report stays at one
    // even though the cause is now a different one.
    setSheet("betStructure", "[]");
    EXPECT_EQ(data()->GetUserSegmentIndex(500), -1);
    EXPECT_EQ(data()->GetDefaultBetAmount(500), 0);
    EXPECT_EQ(data()->GetDefaultBetLines(500), 0);
    EXPECT_EQ(data()->GetMaxBetAmount(500), 0);
    // The list is empty but not null, so a caller can count it without a check of its own.
    ASSERT_NE(data()->GetBetAmountsforBalance(500), nullptr);
    EXPECT_EQ(data()->GetNumBetAmountsforBalance(500), 0);
    EXPECT_EQ(log.count("no bet segment"), 1u);
}

TEST_F(GameDataLookups, LevelsFromExperience) {
    // A level begins at its threshold: 99 is level 1 and 100 is level 2. Experience beyond the
    // last limit, such as 100000, stays at level 2.
    const std::pair<long long, int> levels[] = {{0, 1}, {99, 1}, {100, 2}, {299, 2}, {300, 2}, {100000, 2}};
    for (const auto& [xp, level] : levels) {
        EXPECT_EQ(data()->GetLevelFromXP(xp), level) << xp;
    }
    // The last limit is 300 and still counts as inside the level; the maximum is reached only at
    // 301.
    EXPECT_FALSE(data()->IsLevelMax(300));
    EXPECT_TRUE(data()->IsLevelMax(301));
    EXPECT_EQ(data()->GetXPLimitOfLevel(2), 300);
    EXPECT_EQ(data()->GetXPLimitOfLevel(3), 0);
    EXPECT_EQ(data()->GetLevelBonusOfLevel(2), 1000);  // the row of level 1
    // The bonus for reaching a level is stored with the level before it: level 3 reads 2500 from
    // the row of level 2, and level 1 has no row before it, so it gives 0.
    EXPECT_EQ(data()->GetLevelBonusOfLevel(3), 2500);
    EXPECT_EQ(data()->GetLevelBonusOfLevel(1), 0);
    EXPECT_EQ(data()->GetTokenBonusOfLevel(2), 2);
    // Where no row is found the token bonus is 1, unlike the coin bonus, which is 0. The same 1
    // comes back for level 2 once the sheet is gone.
    EXPECT_EQ(data()->GetTokenBonusOfLevel(1), 1);

    setSheet("ruinRate");
    // With no thresholds to compare, everyone is at level 1 and nobody is at the maximum, however
    // much experience they have.
    EXPECT_EQ(data()->GetLevelFromXP(5000), 1);
    EXPECT_FALSE(data()->IsLevelMax(5000));
    EXPECT_EQ(data()->GetTokenBonusOfLevel(2), 1);
}

TEST_F(GameDataLookups, MobileDefaultsAreReadOnceFromRowZero) {
    EXPECT_EQ(data()->GetWelcomeBonusAmount(), 25000);
    EXPECT_EQ(data()->GetDailyBonusDuration(), 86400);
    EXPECT_EQ(data()->FriendInviteBonus(), 500);
    EXPECT_EQ(data()->InstantMoneyRounds(), 40);
    EXPECT_EQ(data()->OutOfCoinsBonus(), 2000);
    EXPECT_EQ(data()->GiftAmount(), 100);
    EXPECT_EQ(data()->GetXPFactor(), 150);
    EXPECT_FLOAT_EQ(data()->GetMonetizationLimit(), 20.0f);
    EXPECT_EQ(data()->GetActiveIAPCount(), 6);
    EXPECT_FALSE(data()->IsLeanplumActive());
    EXPECT_EQ(data()->GetFBLoginBonus(), 10000);
    // The fraction is 25.5 percent, which comes out as 25 and not 26.
    EXPECT_EQ(data()->GetPurchaseOfferPercent(), 25);  // 0.255
    EXPECT_TRUE(data()->IsGiftingActive());
    // Above the 32-bit range, so this limit has to be read as a 64-bit number.
    EXPECT_EQ(data()->GetNPSLimit(), 5000000000LL);
    EXPECT_EQ(data()->GetRiggedUserReturnLimit(), 604800);
    EXPECT_EQ(data()->GetRiggedUserPurchaseLossTimeLimit(), 3600);
    EXPECT_TRUE(data()->ShouldShowOOCPurchaseCartSpender());
    EXPECT_EQ(data()->GetLevelUpBetLimit(), 250000);
    EXPECT_EQ(data()->GetProgressiveBonusDaysLimit(), 5);
    EXPECT_FALSE(data()->GetTapjoyEnabled());

    // A reload of the sheets leaves the kept row alone until the next run.
    setSheet("mobileDefaults", R"([{"welcomeBonus":1,"dailyBonusTime":2}])");
    EXPECT_EQ(data()->GetWelcomeBonusAmount(), 25000);
    // A new instance reads the replaced sheet and becomes the one the helper returns. That is why
    // the next line sees 0: the new row has no such column.
    EXPECT_EQ(freshGameData()->GetWelcomeBonusAmount(), 1);
    EXPECT_EQ(data()->GetNPSLimit(), 0);

    setSheet("mobileDefaults");
    GameData* bare = freshGameData();
    // With no row at all every value read here is 0 or false. The instance doesn't remember that
    // the row was missing, and looks again at a later call.
    EXPECT_EQ(bare->GetDailyBonusDuration(), 0);
    EXPECT_EQ(bare->GetPurchaseOfferPercent(), 0);
    EXPECT_FALSE(bare->IsGiftingActive());
    EXPECT_EQ(bare->GetRiggedUserReturnLimit(), 0);
    // Made before the sheets arrived, it keeps the row as soon as there is one, then for the run.
    setSheet("mobileDefaults", R"([{"welcomeBonus":25000}])");
    EXPECT_EQ(bare->GetWelcomeBonusAmount(), 25000);
    setSheet("mobileDefaults", R"([{"welcomeBonus":1}])");
    EXPECT_EQ(bare->GetWelcomeBonusAmount(), 25000);
}

TEST_F(GameDataLookups, GiftingFollowsTheRemoteVariablesWhenTheyAreInUse) {
    setSheet("mobileDefaults", R"([{"leanplumActive":true,"giftingActive":true}])");
    GameData* remote = freshGameData();
    // The sheet says true, so a false answer can come only from the remote variables. Both answers
    // come from the same instance, which shows that the remote value is read at each call and not
    // kept like the row.
    desktop::DesktopLeanplumManager::setContent(R"({"giftingActive":false})");
    EXPECT_FALSE(remote->IsGiftingActive());
    desktop::DesktopLeanplumManager::setContent(R"({"giftingActive":true})");
    EXPECT_TRUE(remote->IsGiftingActive());
}

TEST_F(GameDataLookups, DailyBonusValuesAddTheStreakExtra) {
    User* user = installUser();
    user->setProgressiveBonusDays(3);
    // Ten hours is less than a day, so reading the values below neither raises nor resets the
    // streak of 3.
    user->setLastProgressiveBonusTime(kNow - 10 * 3600);  // within the day: the streak stays 3

    Owned level1(data()->GetDailyBonusValues(1));
    // Eighteen values, each the level's base plus its own number plus the streak's extra: the last
    // is 100 + 18 + 500 = 618. For level 2 the base is 200, so its first value is 200 + 1 + 500 =
    // 701.
    ASSERT_EQ(level1.array->count(), 18u);
    EXPECT_EQ(texts(level1.array).front(), "601");  // 100 + 1 + 500
    EXPECT_EQ(texts(level1.array).back(), "618");
    EXPECT_TRUE(static_cast<lumora::LMRString*>(level1.array->objectAt(0))->isInt());
    Owned level2(data()->GetDailyBonusValues(2));  // "Level" sent as a text
    EXPECT_EQ(texts(level2.array).front(), "701");
    Owned none(data()->GetDailyBonusValues(7));
    // A level without a row gives an empty array, not null, and the caller has to release that one
    // as well.
    EXPECT_EQ(none.array->count(), 0u);

    // 30 hours after the last progressive-bonus time the streak advances to 4 (750 extra).
    user->setLastProgressiveBonusTime(kNow - 30 * 3600);
    // Reading the values changes the player's record: the streak moves from 3 to 4 before the
    // extra is looked up, so the first value is 100 + 1 + 750 = 851.
    Owned advanced(data()->GetDailyBonusValues(1));
    EXPECT_EQ(texts(advanced.array).front(), "851");
    EXPECT_EQ(user->getProgressiveBonusDays(), 4);

    Owned paid(data()->GetPurchasedDailyBonusValues());
    ASSERT_EQ(paid.array->count(), 18u);
    EXPECT_EQ(texts(paid.array)[0], "1001");
    EXPECT_EQ(texts(paid.array)[17], "1018");

    // With the flag clear the streak is not read (and so not advanced).
    setSheet("mobileDefaults", R"([{"isBonusProgressive":false}])");
    user->setLastProgressiveBonusTime(kNow - 30 * 3600);
    Owned plain(freshGameData()->GetDailyBonusValues(1));
    // Only 100 + 1 is left without the extra. The last bonus time is 30 hours back again, so a
    // streak still at 4 shows that it was not read.
    EXPECT_EQ(texts(plain.array).front(), "101");
    EXPECT_EQ(user->getProgressiveBonusDays(), 4);

    setSheet("dailyPaidScratcherValues");
    Owned nothing(data()->GetPurchasedDailyBonusValues());
    EXPECT_EQ(nothing.array->count(), 0u);
}

TEST_F(GameDataLookups, ProgressiveDaysAdvanceResetAndStopAtTheLimit) {
    User* user = installUser();
    struct Case {
        long long hoursAgo;
        int daysBefore;
        int daysAfter;
    };
    // Ten hours keeps the streak at 2, thirty raise it to 3 and fifty break it to 0. The limit is
    // 5: a streak already there stays at 5 instead of becoming 6, and a stored 9 is brought down
    // to 5.
    const Case cases[] = {{10, 2, 2}, {30, 2, 3}, {50, 2, 0}, {30, 5, 5}, {30, 9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hoursAgo);
        user->setProgressiveBonusDays(c.daysBefore);
        user->setLastProgressiveBonusTime(kNow - c.hoursAgo * 3600);
        EXPECT_EQ(user->GetProgressiveBonusDaysCount(), c.daysAfter);
    }
}

TEST_F(GameDataLookups, InstantMoneyAndPacks) {
    Owned money(data()->GetInstantMoneyValues());
    EXPECT_EQ(texts(money.array), (std::vector<std::string>{"500", "12", "0"}));

    EXPECT_FLOAT_EQ(data()->GetPackPriceInServer("coins_small"), 4.99f);
    // Pack names must match whole and in the same case: the beginning of a name has price 0, and
    // COINS_HUGE finds no pack.
    EXPECT_EQ(data()->GetPackPriceInServer("coins_"), 0.0f);
    kestrane::InAppPurchaseVO* huge = data()->GetPackByName("coins_huge");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->value, 5000000000LL);
    // This is a raw literal, so the backslashes are characters of the name and must come through
    // as they are.
    EXPECT_EQ(huge->packName, R"(Huge \"best\")");
    EXPECT_EQ(data()->GetPackByName("COINS_HUGE"), nullptr);

    Owned packs(data()->GetInAppCoinPacks());
    EXPECT_EQ(texts(packs.array), (std::vector<std::string>{"25000", "5000000000"}));
    // The value is above the 32-bit range, so its text object has to be marked as a 64-bit number,
    // or a reader would take it for an int.
    EXPECT_TRUE(static_cast<lumora::LMRString*>(packs.array->objectAt(1))->isLongLong());
    Owned prices(data()->GetAnalyticsLoggingPrice());
    // The prices are floats printed with six decimals. The float nearest to 99.99 is slightly
    // below it and prints as 99.989998, while 4.99 prints as 4.990000. Going through a double
    // would change the second text.
    EXPECT_EQ(texts(prices.array), (std::vector<std::string>{"4.990000", "99.989998"}));

    setSheet("inAppPurchase");
    Owned empty(data()->GetInAppCoinPacks());
    EXPECT_EQ(empty.array->count(), 0u);
}

TEST_F(GameDataLookups, SegmentationFactors) {
    EXPECT_FLOAT_EQ(data()->GetInAppCartMonetizationFactor(), 0.75f);
    EXPECT_FLOAT_EQ(data()->GetInGameItemMonetizationFactor(), 0.25f);
    EXPECT_FLOAT_EQ(data()->GetLogInActivityFactor(), 0.05f);
    // Both names read the same factor, so a change to one must keep them equal.
    EXPECT_FLOAT_EQ(data()->GetSessionActivityFactor(), data()->GetLogInActivityFactor());
    EXPECT_FLOAT_EQ(data()->GetInviteViralityFactor(), 0.5f);
    EXPECT_FLOAT_EQ(data()->GetPublishViralityFactor(), 0.3f);
    setSheet("userSegmentation");
    EXPECT_EQ(data()->GetInviteViralityFactor(), 0.0f);
}

TEST_F(GameDataLookups, RigRowsStayValidAcrossAReload) {
    kestrane::SuperChargedReelsVO* row = data()->getRigValues("CREATION", 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->targetRTP, 120);
    ASSERT_NE(row->reelStrips, nullptr);
    EXPECT_EQ(row->reelStrips->count(), 2u);
    // A row without reel strips has an empty array there and not null, so callers can count it
    // directly.
    EXPECT_EQ(data()->getRigValues("CREATION", 1)->reelStrips->count(), 0u);
    EXPECT_EQ(data()->getRigValues("CREATION", 2), nullptr);
    // The machine's name is compared with its case, and a position without a row gives null.
    EXPECT_EQ(data()->getRigValues("creation", 0), nullptr);

    setContent(R"({"superChargedReels":[{"machineName":"CREATION","rigPosition":0,"targetRTP":90}]})");
    // Drains the pool after the reload, so anything held only by the pool is gone before the old
    // row is read again. The old row must still say 120 and keep its two strips, while a new
    // lookup gives 90 from the new sheet.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(row->targetRTP, 120);
    EXPECT_EQ(row->reelStrips->count(), 2u);
    EXPECT_EQ(data()->getRigValues("CREATION", 0)->targetRTP, 90);
}

// Kept value objects are matched to their sheet by identity; holding the sheet keeps a reloaded
// sheet from ever taking its address and being mistaken for it.
TEST_F(GameDataLookups, KeptValueObjectsHoldTheSheetTheyWereBuiltFrom) {
    const std::vector<std::pair<const char*, void (*)()>> lookups = {
        {"superChargedReels", [] { GameData::GetInstance()->getRigValues("CREATION", 0); }},
        {"botUsers", [] { GameData::GetInstance()->GetBotForID("bot2"); }},
        {"tournamentConfig", [] { GameData::GetInstance()->TournamentConfigMinDuration(); }},
    };
    for (const auto& [name, lookUp] : lookups) {
        engine::Array* sheet = kestrane::KEGameDataManager::GetInstance()->getSheetData(name);
        ASSERT_NE(sheet, nullptr) << name;
        // The test's own reference keeps the old sheet alive after it is replaced, so that its
        // count can still be read at the end.
        sheet->retain();
        // References still waiting in the pool would blur the count, so the pool is drained before
        // each reading.
        engine::AutoreleasePool::instance().drain();
        const int before = sheet->retainCount();
        lookUp();
        engine::AutoreleasePool::instance().drain();
        // The lookup built its value objects and kept exactly one reference to the sheet they came
        // from.
        EXPECT_EQ(sheet->retainCount(), before + 1) << name;
        setSheet(name, "[]");
        // The kept objects are let go only when a lookup notices that the sheet is another one, so
        // replacing the sheet isn't enough and the lookup has to run again.
        lookUp();
        engine::AutoreleasePool::instance().drain();
        // Both the sheet manager and the kept objects have let go; the one reference left is the
        // test's, released next.
        EXPECT_EQ(sheet->retainCount(), 1) << name;
        sheet->release();
    }
}

TEST_F(GameDataLookups, MachineConfiguration) {
    EXPECT_EQ(data()->GetMachineConfigValues(), nullptr);
    EXPECT_FALSE(data()->getGameDataLoaded());
    data()->StoreMachineConfig(parseObject(R"({"machines":[{"machineName":"CREATION"}],"bonusGames":[]})"));
    ASSERT_NE(data()->GetMachineConfigValues(), nullptr);
    // The plain getter returns the list of machines; other parts of the configuration are asked
    // for by name.
    EXPECT_EQ(data()->GetMachineConfigValues()->count(), 1u);
    EXPECT_NE(data()->GetMachineConfigSheetValues("bonusGames"), nullptr);
    // An unknown name gives null, while a part that is present but empty, like bonusGames, does
    // not.
    EXPECT_EQ(data()->GetMachineConfigSheetValues("wildAnimations"), nullptr);
    // Even an empty dictionary marks the game data as loaded: the flag says that data was stored,
    // not that it had content.
    data()->StoreGameData(engine::Dictionary::create());
    EXPECT_TRUE(data()->getGameDataLoaded());
}

TEST_F(GameDataLookups, RewardsClubPointsByTier) {
    kestrane::KestraneRewardsClubManager* club = kestrane::KestraneRewardsClubManager::GetInstance();
    {
        testing_support::LogCapture log;
        EXPECT_EQ(data()->GetKRCBonusForCurrentTier(100), 100);  // not initialised: tier 0, factor 0
        EXPECT_TRUE(log.contains("[KRC] : ERROR - KRCManager not initialized!"));
    }
    club->SetInitializedTier(2);
    // The tier's factor is added to one: 100 * 1.5 = 150.
    EXPECT_EQ(data()->GetKRCBonusForCurrentTier(100), 150);
    EXPECT_EQ(data()->GetKRCBonusForCurrentTier(7), 10);  // 10.5 cut
    EXPECT_EQ(data()->GetKRCBonusOfLevel(2), 15);         // 10 points of level 1, raised by half
    EXPECT_EQ(data()->GetKRCBonusOfLevel(1), 0);
    // The points are cut to a whole number before the tier's factor is applied: 49.9 becomes 49,
    // and 49 * 1.5 = 73.5 becomes 73. Applying the factor first would give 74.85, and so 74.
    EXPECT_EQ(data()->GetKRCBonusOfPurchase(4.99f), 73);  // 49 points (not 49.9, not 50), raised by half
    EXPECT_FLOAT_EQ(data()->GetLevelUpKRCFactor(), 0.1f);
    EXPECT_FLOAT_EQ(data()->GetPurchaseKRCFactor(), 0.1f);
    EXPECT_EQ(data()->GetKRCBenefitForTier("purchaseBonus", "tier1"), "0.05");
    // An unknown tier and an unknown benefit both give an empty text.
    EXPECT_EQ(data()->GetKRCBenefitForTier("purchaseBonus", "tier9"), "");
    EXPECT_EQ(data()->GetKRCBenefitForTier("noSuchBenefit", "tier1"), "");

    club->SetInitializedTier(0);
    // At tier 0 nothing is added, so the 49 points cut from 49.9 appear by themselves.
    EXPECT_EQ(data()->GetKRCBonusOfPurchase(4.99f), 49);
    club->SetInitializedTier(4);
    EXPECT_EQ(data()->GetLevelUpKRCFactor(), 0.0f);  // no tier4 column in that row
    EXPECT_FLOAT_EQ(data()->GetPurchaseKRCFactor(), 0.25f);

    setSheet("KRCBenefits", R"([{"benefit":"levelUpBonus","tier4":1}])");
    EXPECT_EQ(data()->GetKRCBonusForCurrentTier(100), 0);  // no "krcPointsBonus" row: 0, not 100
    EXPECT_EQ(data()->GetPurchaseKRCFactor(), 0.0f);

    EXPECT_FALSE(data()->IsKRCEnabled());
    kestrane::KEGameDataManager::GetInstance()->setKRCEnabled(true);
    EXPECT_TRUE(data()->IsKRCEnabled());
}

// Server factors far beyond any real bonus must not turn into negative points (a float beyond the
// int range has no int value); they stop at the largest int, and 0 times an infinite factor gives 0.
TEST_F(GameDataLookups, BonusesFromOutOfRangeFactorsStopAtTheIntLimits) {
    kestrane::KestraneRewardsClubManager::GetInstance()->SetInitializedTier(1);
    setSheet("KRCBenefits", R"([{"benefit":"krcPointsBonus","tier0":0,"tier1":1e12}])");
    // 100 * (1 + 1e12) is about 1e14, far above the largest int, so the result stops there;
    // negative points stop at the smallest int instead.
    EXPECT_EQ(data()->GetKRCBonusForCurrentTier(100), INT_MAX);
    EXPECT_EQ(data()->GetKRCBonusForCurrentTier(-100), INT_MIN);
    // The number is sent as a text and is larger than a double can hold, so it reads as infinite.
    setSheet("KRCBenefits", R"([{"benefit":"krcPointsBonus","tier0":0,"tier1":"1e400"}])");
    EXPECT_EQ(data()->GetKRCBonusForCurrentTier(100), INT_MAX);
    // Zero times infinity is not a number, and converting that to an int has no defined result, so
    // this case needs its own answer.
    EXPECT_EQ(data()->GetKRCBonusForCurrentTier(0), 0);  // 0 times an infinite factor

    // The tier's factor is set to 0 here, so that only the values of the mobile defaults can push
    // the results out of range.
    setSheet("KRCBenefits", R"([{"benefit":"krcPointsBonus","tier0":0,"tier1":0}])");
    setSheet("mobileDefaults", R"([{"maxpurchaseBonus":1e30,"krcpointsPerDollar":2000000000}])");
    GameData* extreme = freshGameData();
    EXPECT_EQ(extreme->GetPurchaseOfferPercent(), INT_MAX);
    // 2000000000 * 4.99 is about 9.98e9, above the int limit of 2147483647, so the points have to
    // stop at the limit before the tier's factor is applied.
    EXPECT_EQ(extreme->GetKRCBonusOfPurchase(4.99f), INT_MAX);
    EXPECT_EQ(extreme->GetKRCBonusOfPurchase(-4.99f), INT_MIN);
}

TEST_F(GameDataLookups, TournamentSegmentsDurationsAndBots) {
    User* user = installUser();
    struct Case {
        long long coins;
        const char* segment;
        int duration;
    };
    // Coins are set through the parameters, as the server's record brings them.
    const Case cases[] = {{9999, "seg_low", 600}, {10000, "seg_high", 1}, {5000000, "seg_high", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        engine::Dictionary* record = engine::Dictionary::create();
        record->setObject(lumora::LMRString::createWithLongLong(c.coins), "coins");
        user->SetUserDataVariables(record);
        EXPECT_EQ(data()->GetUserTournamentSegment(), c.segment);
        EXPECT_EQ(data()->TournamentConfigMinDuration(), c.duration);
    }
    kestrane::BotUsersVO* bot = data()->GetBotForID("bot2");
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->botName, "Milo");
    EXPECT_EQ(data()->GetBotForID("bot3"), nullptr);
    engine::AutoreleasePool::instance().drain();
    // The pool has been drained since the lookup, so the pointer is good only because the bot's
    // object is kept elsewhere.
    EXPECT_EQ(bot->profileImage, "bot2.png");  // kept beyond the frame

    setSheet("tournamentSegmentation");
    EXPECT_EQ(data()->GetUserTournamentSegment(), "");
    // Without a segment the duration is 1 and not 0, so a caller never gets a length of nothing
    // from this fallback.
    EXPECT_EQ(data()->TournamentConfigMinDuration(), 1);
}

TEST_F(GameDataLookups, PostsAndInviteTitle) {
    User* user = installUser();
    user->setFirstName("Guest");
    data()->setPictureBaseAddress("http://127.0.0.1:9000/img/");

    engine::Dictionary* feed = data()->GetPublishFeed("f_4", "500");
    ASSERT_NE(feed, nullptr);
    // Only the first {0} is replaced by the amount; the second stays in the text as it is.
    EXPECT_EQ(json(feed->objectForKey("description")), R"("Guest collected 500 coins; {0} more tomorrow")");
    // The picture is the base address set above with the row's file name put directly after it, so
    // the address must bring its own closing slash.
    EXPECT_EQ(json(feed->objectForKey("picture")), R"("http://127.0.0.1:9000/img/daily.png")");
    EXPECT_EQ(json(feed->objectForKey("caption")), R"("Daily bonus!")");
    // The actions arrive as one JSON text and not as a dictionary, hence the cast to a string.
    EXPECT_EQ(static_cast<engine::String*>(feed->objectForKey("actions"))->text(),
              R"({"name":"Play now","link":"http://127.0.0.1/play"})");
    EXPECT_FALSE(feed->hasKey("id"));
    EXPECT_TRUE(feed->hasKey("NEWcaption"));
    EXPECT_TRUE(feed->hasKey("NEWdescription"));
    // The row itself is untouched.
    engine::Array* feeds = kestrane::KEGameDataManager::GetInstance()->getSheetData("feeds");
    // The id was removed from a copy. Removing it from the row would make the next search for f_4
    // fail, since the sheet is shared.
    EXPECT_TRUE(static_cast<engine::Dictionary*>(feeds->objectAt(0))->hasKey("id"));

    // An empty amount fills nothing in, so both places keep their {0}, but the player's name is
    // still put in.
    engine::Dictionary* unfilled = data()->GetPublishFeed("f_4", "");
    EXPECT_EQ(json(unfilled->objectForKey("description")),
              R"("Guest collected {0} coins; {0} more tomorrow")");
    EXPECT_EQ(data()->GetPublishFeed("f_9", "1"), nullptr);

    engine::Dictionary* achievement = data()->GetAchievementFeed("ach_first_spin");
    ASSERT_NE(achievement, nullptr);
    // The caption shows the same rule for names: a later {Player Name} stays in the text after the
    // first has been filled in.
    EXPECT_EQ(json(achievement->objectForKey("caption")), R"("Guest spun! Go {Player Name}")");
    EXPECT_EQ(json(achievement->objectForKey("description")),
              R"("Guest made a first spin. Well done, Guest.")");
    EXPECT_EQ(json(achievement->objectForKey("name")), R"("First Spin")");
    // These fields must be gone from the achievement's post. Unlike the daily post, which keeps
    // its actions, this one loses them too.
    for (const char* gone : {"id", "actions", "achievementName", "achievementPoints", "achievementReward",
                             "achievementdescription", "notificationText"}) {
        EXPECT_FALSE(achievement->hasKey(gone)) << gone;
    }
    EXPECT_TRUE(achievement->hasKey("link"));
    EXPECT_EQ(data()->GetAchievementFeed("nope"), nullptr);
    EXPECT_EQ(data()->GetAchievementDescription("ach_first_spin"), "First Spin");
    EXPECT_EQ(data()->GetAchievementDescription("nope"), "");

    EXPECT_EQ(data()->GetFBInviteMessage(), "Join me in Glimmerhall");
    desktop::DesktopDeviceUtils::setPlatform("amazon");
    EXPECT_EQ(data()->GetFBInviteMessage(), "Join me on the Amazon build");
    // A platform without a message of its own gets an empty text, not the message of another
    // platform.
    desktop::DesktopDeviceUtils::setPlatform("web");
    EXPECT_EQ(data()->GetFBInviteMessage(), "");
}

TEST_F(GameDataLookups, RemoteVariablePacksArriveAsANotification) {
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    // Not in use: only the log-in flag is refreshed.
    data()->LoadLeanplumValues();
    // The Java part answers on another thread, so the test waits before it counts the requests;
    // otherwise a late request could go unseen.
    javaPart_->waitForCallbacks();
    EXPECT_EQ(desktop::DesktopLeanplumManager::loadRequests(), 0);
    EXPECT_EQ(oxb::GameUtils::GetInstance()->loginChecks(), 1);

    setSheet("mobileDefaults", R"([{"leanplumActive":1}])");
    // The sheet now turns the remote variables on, but the old instance keeps its old row, so a
    // new one is needed to see the change.
    GameData* remote = freshGameData();
    desktop::DesktopLeanplumManager::setContent(
        R"({"iapProducts":[{"id":"lp_1","value":100},{"id":"lp_2"}]})");
    remote->LoadLeanplumValues();
    // The count is still 1: with the variables in use, the log-in flag is not refreshed by the
    // call itself, but only once the content has arrived, which makes it 2 below.
    EXPECT_EQ(oxb::GameUtils::GetInstance()->loginChecks(), 1);

    // The Java side answers on its own thread; the packs arrive with the next frame.
    testing_support::setSocialSession(true);
    // The answer has to be queued before the notifications are processed. Swapping the two steps
    // could process an empty queue and leave the packs unset.
    javaPart_->waitForCallbacks();
    EXPECT_EQ(desktop::DesktopLeanplumManager::loadRequests(), 1);
    centre->ProcessFiredNotifications();
    EXPECT_EQ(json(remote->getLeanplumPurchasePacks()), R"([{"id":"lp_1","value":100},{"id":"lp_2"}])");
    EXPECT_EQ(oxb::GameUtils::GetInstance()->loginChecks(), 2);
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->IsFBLoggedIn());

    // The observer is gone after the first content.
    centre->postNotification(GameData::kLeanplumContentLoaded, engine::String::create("[]"));
    centre->ProcessFiredNotifications();
    // Still the two packs from the first content: the empty list posted a second time must not
    // reach the instance.
    EXPECT_EQ(remote->getLeanplumPurchasePacks()->count(), 2u);

    // Text that can't be parsed replaces the two packs with an empty list, not null, so the count
    // on the next line is a valid call.
    remote->SetLeanplumPurchasePacks(engine::String::create("not json"));
    EXPECT_EQ(remote->getLeanplumPurchasePacks()->count(), 0u);
}

}  // namespace
