/*
 * Tests how a player's record is built from a local copy and a server record, brought up to
 * version 10, saved, and compared with what the server knows. The usual path hands a new User to
 * the user-data manager, fills it with InitWithDictionary and then runs InitUserData, which
 * replaces missing groups by defaults and starts a full save where one is due. Later checks read
 * the getters, the items the local server received, or the dictionary that SetUserDataDictionary
 * fills. The manager is shared state reached through GetInstance, so a test that loads several
 * records resets it between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "game/state/User.h"
#include "studio/services/userdata/KEDynamoDBParser.h"
#include "tests/game/GameStateFixture.h"

using lumora::LMRString;
using lumora::LMRUserDefaults;
using oxb::User;

namespace {

// A server record carrying a non-default value in every key group, so that a defaulted group shows.
std::string serverRecord(int blobVersion) {
    // The version is spliced in as a bare JSON number, which lets the migration test pass -1 as
    // well as 0 to 11.
    return R"({"firstName":"Ann","userName":"ann","blobVersion":)" + std::to_string(blobVersion) +
           R"(,"coins":5000,"xp":150,"tokens":7,"email":"ann@example.com","joiningDate":1600000000,"totalSpin":42,)"
           R"("unlockedMachines":{"CREATION":1,"FROST":1},"achievements":{"firstSpin":1},"giftedFriends":{},)"
           R"("monetization_count":4,"monetization_factor":0.5,"welcomeBonusAwarded":true,"helpedFriends":{"f1":1},)"
           R"("emailOffers":{"o1":1},"rewardPoints":12.5,"shareTimes":{"normalWinShareShownTime":99},)"
           R"("platformsPlayed":["amazon"],"riggedSpinsLeft":3,"rigModeActive":"onPurchase","lastLogin":1650000000,)"
           R"("progressiveBonusDays":2,"lastProgressiveBonusTime":1690000000})";
}

class PlayerRecord : public testing_support::GameServerTest {
protected:
    // The application's record, handed to the user-data manager.
    User* makeUser() {
        // The manager has to hold a reference of its own: release gives up the one from new, yet
        // the pointer is returned and used afterwards. The caller owns nothing and must not
        // release it.
        auto* user = new User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        user->release();
        return user;
    }
    // The record as the server's "User.getData" brings it, set up as the loading sequence does.
    User* loadFromServer(const std::string& recordJson) {
        // The order matters: InitUserData judges the version and the values that
        // InitWithDictionary has just read, and any full save it starts goes through the manager
        // that already holds the record.
        User* user = makeUser();
        user->InitWithDictionary(parseObject(recordJson));
        user->InitUserData();
        return user;
    }
    // The "User.setData" items the local server received, once every save has its answer.
    Json::Value saves() {
        // Waiting comes first because a request still under way would be missing from the list.
        // When nothing is being saved the condition holds at once, so a test can also expect zero
        // items.
        pumpUntil([] { return !kestrane::KEUserDataManager::GetInstance()->isSaving(); }, "saves answered");
        return savedItems();
    }
    // Members of a saved item that are record keys (the first save of a run adds the platform's).
    static unsigned recordKeys(const Json::Value& item) {
        // The four platform names are skipped because they appear only on the first save of a run.
        // Without this the same full save would count differently from case to case; with it the
        // answer is 44 each time.
        unsigned count = 0;
        for (const std::string& name : item.getMemberNames()) {
            const bool platformKey = name == "currentPlatform" || name == "currentVersion" ||
                                     name == "applicationPlatforms_" || name == "platformVersions_";
            count += platformKey ? 0 : 1;
        }
        return count;
    }
    // A missing key or a value that is not a string object gives null, and the callers dereference
    // the result directly, so use it only for keys known to hold a string object.
    static const LMRString* at(const engine::Dictionary* dictionary, const std::string& key) {
        return dynamic_cast<const LMRString*>(dictionary->objectForKey(key));
    }
};

// A version from 0 to 9 keeps the groups below it and defaults the rest. Version 7 keeps the
// single share time of group 6, but resets platformsPlayed (group 7), the rigged spins (group 8)
// and the bonus days (group 9). Version -1 keeps everything and is still raised to 10 and saved,
// while 10 and 11 are left as they are with no save.
TEST_F(PlayerRecord, MigrationByBlobVersion) {
    kestrane::KEUserDataManager::GetInstance()->SetServerTime(1699990000.75);
    // Moving the clock on sets it apart from both its starting value and the server time, so the
    // expected dates show which clock each default was taken from.
    engine::Clock::advanceMilliseconds(60 * 1000);
    struct Case {
        int blobVersion;
        // Groups with this number or a higher one are expected to hold defaults. The last group is
        // 9, so 10 lies past the end.
        int firstDefaultedGroup;  // 10: none
        int finalVersion;
        bool fullSave;
    };
    const Case cases[] = {{-1, 10, 10, true}, {0, 0, 10, true},    {7, 7, 10, true},   {8, 8, 10, true},
                          {9, 9, 10, true},   {10, 10, 10, false}, {11, 10, 11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blobVersion);
        // Each case starts from a reset manager with its server time set again, and with an empty
        // request log, so that the number of saves below belongs to this case alone.
        kestrane::KEUserDataManager::GetInstance()->Reset();
        kestrane::KEUserDataManager::GetInstance()->SetServerTime(1699990000.75);
        server_.clearRequests();
        User* user = loadFromServer(serverRecord(c.blobVersion));
        // For version 7, defaulted(6) is false and defaulted(7) is true.
        const auto defaulted = [&](int group) { return group >= c.firstDefaultedGroup; };

        EXPECT_EQ(user->getBlobVersion(), c.finalVersion);
        EXPECT_EQ(user->getCoins(), defaulted(0) ? 0 : 5000);
        EXPECT_EQ(user->getFirstName(), defaulted(0) ? "Guest" : "Ann");
        EXPECT_EQ(user->getEmail(), defaulted(0) ? User::kDefaultEmail : "ann@example.com");
        EXPECT_EQ(user->getJoiningDate(), defaulted(0) ? kNow + 60 : 1600000000);
        // The default set holds one machine and the server record two, so the count alone tells
        // them apart.
        EXPECT_EQ(user->getUnlockedMachines()->count(), defaulted(0) ? 1u : 2u);
        EXPECT_EQ(user->getMonetizationCount(), defaulted(1) ? 0 : 4);
        EXPECT_EQ(user->getWelcomeBonusAwarded(), !defaulted(2));
        EXPECT_EQ(user->getHelpedFriends()->count(), defaulted(3) ? 0u : 1u);
        EXPECT_EQ(user->getEmailOffers()->count(), defaulted(4) ? 0u : 1u);
        EXPECT_DOUBLE_EQ(user->getRewardPoints(), defaulted(5) ? 0.0 : 12.5);
        // The default holds five share times at zero, the server record just one.
        EXPECT_EQ(user->getShareTimes()->count(), defaulted(6) ? 5u : 1u);
        EXPECT_EQ(json(user->getPlatformsPlayed()), defaulted(7) ? R"(["android"])" : R"(["amazon"])");
        EXPECT_EQ(user->getRiggedSpinsLeft(), defaulted(8) ? 0 : 3);
        EXPECT_EQ(user->getRigModeActive(), defaulted(8) ? "" : "onPurchase");
        EXPECT_EQ(user->getLastLogin(), defaulted(8) ? 1699990000 : 1650000000);  // server time, cut
        EXPECT_EQ(user->getProgressiveBonusDays(), defaulted(9) ? 0 : 2);
        EXPECT_EQ(user->getLastProgressiveBonusTime(), defaulted(9) ? kNow + 60 : 1690000000);
        // The record carries no level; it follows from the experience points. 150 xp gives level
        // 2, and the defaulted 0 gives level 1.
        EXPECT_EQ(user->getLevel(), defaulted(0) ? 1 : 2);

        const Json::Value saved = saves();
        ASSERT_EQ(saved.size(), c.fullSave ? 1u : 0u);
        if (c.fullSave) {
            EXPECT_EQ(recordKeys(saved[0]), 44u);
            // Numbers travel as text under the type letter N, hence the comparison with a string.
            EXPECT_EQ(saved[0]["blobVersion"]["Value"]["N"].asString(), "10");
            // The acknowledged values, as the server's reply has them.
            EXPECT_EQ(at(user->getParameters(), "blobVersion")->text(), "10");
        }
    }
}

// The version is already 10, yet the coins are thrown away. What marks the player as new is the
// missing firstName: records of the same version that have one keep their values in the tests
// below.
TEST_F(PlayerRecord, ANewPlayerGetsEveryDefaultAndOneFullSave) {
    User* user = loadFromServer(R"({"blobVersion":10,"coins":99})");
    EXPECT_TRUE(LMRUserDefaults::standardUserDefaults()->getBool("isFreshUser"));
    EXPECT_EQ(user->getBlobVersion(), 10);
    EXPECT_EQ(user->getCoins(), 0);
    EXPECT_EQ(user->getFirstName(), "Guest");
    EXPECT_EQ(user->getUserName(), "Guest");
    EXPECT_EQ(json(user->getUnlockedMachines()), R"({"CREATION":1})");
    EXPECT_EQ(user->getAchievements()->count(), 0u);
    EXPECT_EQ(json(user->getShareTimes()),
              R"({"normalWinShareShownTime":0,"emeraldShareShownTime":0,"fireBonusShareShownTime":0,)"
              R"("iceBonusShareShownTime":0,"scatterBonusShareShownTime":0})");

    const Json::Value saved = saves();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(recordKeys(saved[0]), 44u);
    // The writer that made the full save.
    engine::Dictionary* full = engine::Dictionary::create();
    // The writer fills the dictionary it is given, so its 44 entries can be compared with the 44
    // record keys that reached the server.
    user->SetUserDataDictionary(full);
    ASSERT_EQ(full->count(), 44u);
    // The keys in record order, each with the type flag of its key.
    EXPECT_EQ(full->keys().front(), "blobVersion");
    EXPECT_EQ(full->keys().back(), "progressiveBonusDays");
    // The flag on each string object keeps the number type of its key, which the text alone could
    // not show: "0" might be an int, a long long or a float.
    EXPECT_TRUE(at(full, "coins")->isLongLong());
    EXPECT_TRUE(at(full, "tokens")->isInt());
    EXPECT_TRUE(at(full, "monetization_factor")->isFloat());
    EXPECT_TRUE(at(full, "rewardPoints")->isDouble());
    EXPECT_TRUE(at(full, "welcomeBonusAwarded")->isBool());
    EXPECT_TRUE(at(full, "lastName")->isString());
    EXPECT_TRUE(at(full, "highestPay")->isLongLong());
    // What "User.setData" carried, as the server received it.
    const Json::Value& request = saved[0];
    // Containers and booleans are sent as text under S, with an underscore added to the key. Plain
    // strings keep their key, and a name that was never given goes out as the word null.
    EXPECT_EQ(request["unlockedMachines_"]["Value"]["S"].asString(), R"({"CREATION":1})");
    EXPECT_EQ(request["lastName"]["Value"]["S"].asString(), "null");
    EXPECT_EQ(request["OOCBonusAwarded_"]["Value"]["S"].asString(), "false");
    EXPECT_EQ(request["coins"]["Value"]["N"].asString(), "0");

    // A second set-up without a new server record changes nothing.
    user->InitUserData();
    // The request log was not cleared after the first save, so a count of 1 means that no second
    // one was sent.
    EXPECT_EQ(saves().size(), 1u);
}

// A first name makes this a returning player, so the fresh-user flag is never written. The absent
// version counts as 0, however, and therefore the 5000 coins and the name still give way to
// defaults, with one full save.
TEST_F(PlayerRecord, AReturningPlayerKeepsTheirVersionAndAMissingVersionReadsZero) {
    User* user = loadFromServer(R"({"firstName":"Ann","coins":5000})");
    EXPECT_FALSE(LMRUserDefaults::standardUserDefaults()->haveString("isFreshUser"));
    EXPECT_EQ(user->getCoins(), 0);  // no version: every group defaulted
    EXPECT_EQ(user->getFirstName(), "Guest");
    EXPECT_EQ(saves().size(), 1u);
}

TEST_F(PlayerRecord, LocalCopyAtConstructionAndWhatSurvivesTheServerRecord) {
    engine::Dictionary* local =
        parseObject(R"({"coins":777,"firstName":"Offline","unlockedMachines":{"CREATION":1,"LOCALONLY":1},)"
                    R"("achievements":{"offlineWin":1},"platformsPlayed":["android"]})");
    // The local copy must be stored before the record is constructed, because the constructor is
    // what reads it.
    LMRUserDefaults::standardUserDefaults()->setCCObject(local, User::kLocalDataKey);

    User* user = makeUser();
    EXPECT_EQ(user->getCoins(), 777);
    EXPECT_EQ(user->getFirstName(), "Offline");
    // The local copy fills the fields but not the parameters, which stand for values known to the
    // server. That separation lets later comparisons find what was changed offline.
    EXPECT_EQ(user->getParameters()->count(), 0u);

    user->InitWithDictionary(parseObject(serverRecord(10)));
    user->InitUserData();
    // Two rules show here. Coins and machines are replaced, so 777 becomes 5000 and LOCALONLY
    // disappears; achievements are merged, so offlineWin stays beside firstSpin.
    EXPECT_EQ(user->getCoins(), 5000);
    EXPECT_EQ(json(user->getUnlockedMachines()), R"({"CREATION":1,"FROST":1})");
    EXPECT_EQ(json(user->getAchievements()), R"({"offlineWin":1,"firstSpin":1})");
    // A record at version 10 starts no save by itself, even though an offline achievement is still
    // unknown to the server.
    EXPECT_EQ(saves().size(), 0u);

    // Only the achievement earned offline differs from the server's record.
    EXPECT_EQ(json(user->GetModifiedUserDataDictionary()),
              R"({"achievements":{"firstSpin":1,"offlineWin":1}})");
}

// A key absent from a version 10 record is neither defaulted nor kept from the local copy: the
// list that held "ios" ends up empty, not as the default "android". The field stays a real, empty
// container, so callers can count it without a null check.
TEST_F(PlayerRecord, MissingArrayInAVersionTenRecordLeavesTheFieldEmpty) {
    LMRUserDefaults::standardUserDefaults()->setCCObject(
        parseObject(R"({"platformsPlayed":["ios"],"unlockedMachines":{"CREATION":1}})"), User::kLocalDataKey);
    User* user = makeUser();
    EXPECT_EQ(user->getPlatformsPlayed()->count(), 1u);
    user->InitWithDictionary(parseObject(R"({"blobVersion":10,"firstName":"Ann"})"));
    user->InitUserData();
    ASSERT_NE(user->getPlatformsPlayed(), nullptr);
    EXPECT_EQ(user->getPlatformsPlayed()->count(), 0u);
    EXPECT_EQ(user->getUnlockedMachines()->count(), 0u);
    EXPECT_EQ(saves().size(), 0u);
}

TEST_F(PlayerRecord, WriterLeavesOutContainersTheRecordDoesNotHold) {
    User* user = makeUser();
    engine::Dictionary* written = engine::Dictionary::create();
    user->SetUserDataDictionary(written);
    // With no local copy and no server record the seven containers do not exist yet, and the
    // writer skips them: 44 - 7 = 37.
    EXPECT_EQ(written->count(), 37u);
    for (const char* absent : {"achievements", "giftedFriends", "unlockedMachines", "helpedFriends",
                               "emailOffers", "shareTimes", "platformsPlayed"}) {
        EXPECT_FALSE(written->hasKey(absent)) << absent;
    }
    // Containers are written as copies.
    user->InitWithDictionary(parseObject(serverRecord(10)));
    user->InitUserData();
    // The same dictionary is filled again. The 37 earlier keys are overwritten and the seven
    // containers added, which gives 44 and not a sum of both passes.
    user->SetUserDataDictionary(written);
    EXPECT_EQ(written->count(), 44u);
    EXPECT_NE(written->objectForKey("unlockedMachines"), user->getUnlockedMachines());
    EXPECT_EQ(json(written->objectForKey("unlockedMachines")), json(user->getUnlockedMachines()));
}

// Each value is above 2147483647, the largest 32-bit int, so a narrower step anywhere in reading,
// holding or writing would show. Balances arrive both as JSON numbers and as text, and both forms
// must be read.
TEST_F(PlayerRecord, LargeBalancesKeepTheirDigits) {
    User* user = loadFromServer(
        R"({"blobVersion":10,"firstName":"Ann","coins":"12345678901234","xp":9000000000,)"
        R"("highestPay":6000000000,"coinBalanceAtPurchaseTime":"3000000000","lastPurchasedCoins":2500000000})");
    EXPECT_EQ(user->getCoins(), 12345678901234LL);
    EXPECT_EQ(user->GetPrimaryCurrency(), 12345678901234LL);
    EXPECT_EQ(user->getXP(), 9000000000LL);
    EXPECT_EQ(user->getHighestPay(), 6000000000LL);
    EXPECT_EQ(user->getCoinBalanceAtPurchaseTime(), 3000000000LL);
    EXPECT_EQ(user->getLastPurchasedCoins(), 2500000000LL);
    engine::Dictionary* written = engine::Dictionary::create();
    user->SetUserDataDictionary(written);
    EXPECT_EQ(at(written, "highestPay")->text(), "6000000000");
    EXPECT_EQ(json(kestrane::KEDynamoDBParser::encode(written)->objectForKey("coinBalanceAtPurchaseTime")),
              R"({"Value":{"N":"3000000000"}})");
}

// A float is written with six decimals, so 0.1234567 comes back from the save as another number
// and still counts as modified, whereas 0.25 survives unchanged. Version 9 is used because it
// forces a save while keeping both factors.
TEST_F(PlayerRecord, FloatsNeedingMoreThanSixDecimalsStayChanged) {
    User* user = loadFromServer(
        R"({"blobVersion":9,"firstName":"Ann","monetization_factor":"0.1234567","virality_factor":"0.25"})");
    EXPECT_EQ(saves().size(), 1u);
    engine::Dictionary* modified = user->GetModifiedUserDataDictionary();
    EXPECT_TRUE(modified->hasKey("monetization_factor"));
    EXPECT_FALSE(modified->hasKey("virality_factor"));
    // Asking a second time shows that reading the differences does not clear them.
    EXPECT_TRUE(user->GetModifiedUserDataDictionary()->hasKey("monetization_factor"));
}

TEST_F(PlayerRecord, OffsetsAgainstTheServerKnownBalances) {
    User* user = loadFromServer(R"({"blobVersion":10,"firstName":"Ann","coins":800,"tokens":5,"xp":40})");
    user->SetUserDataVariables(parseObject(R"({"coins":1000,"tokens":3,"xp":90})"));
    // Each offset is the current value less the one the server knows: 1000 - 800 = 200, 3 - 5 = -2
    // and 90 - 40 = 50. Setting the variables changes only the first side.
    EXPECT_EQ(json(user->GetOffsetUserDataDictionary()), R"({"coins":200,"tokens":-2,"xp":50})");
    // The reply confirms 200 coins and 50 xp, which brings those offsets to 0. It does not mention
    // tokens, so their -2 remains to be sent.
    user->UpdateOffsetUserDataDictionary(kestrane::KEDynamoDBParser::decodeWithValue(
        parseObject(R"({"coins":{"Value":{"N":"200"}},"xp":{"Value":{"N":"50"}}})")));
    EXPECT_EQ(json(user->GetOffsetUserDataDictionary()), R"({"coins":0,"tokens":-2,"xp":0})");
}

TEST_F(PlayerRecord, GetInstanceIsTheManagersRecord) {
    // Asking for the instance does not create one: it is null until a record has been handed to
    // the manager.
    EXPECT_EQ(User::GetInstance(), nullptr);
    User* user = makeUser();
    EXPECT_EQ(User::GetInstance(), user);
}

}  // namespace
