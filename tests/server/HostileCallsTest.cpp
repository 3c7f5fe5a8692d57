// Calls a hostile client makes by hand: each is refused with a clear error and changes nothing.
#include "server/core/JsonRpc.h"
#include "server/core/JsonText.h"
#include "server/core/PlayerStore.h"
#include "server/core/RecordOwners.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

using HostileCallsTest = ServerTest;

// Amounts travel as text under a type tag, "N" for numbers and "S" for strings, so attribute("N",
// "1000") gives {"Value":{"N":"1000"}}. The replies read below have no "Value" level: there the
// same amount is at ["coins"]["N"].
Json::Value attribute(const char* tag, const std::string& text) {
    Json::Value value(Json::objectValue);
    value["Value"][tag] = text;
    return value;
}

Json::Value coins(const std::string& amount) {
    Json::Value item(Json::objectValue);
    item["coins"] = attribute("N", amount);
    return item;
}

// Two players' records are filled first, then a third player's key and two worthless ones try the
// same list of calls on them. The records are read back at the end under their owners' keys,
// because a refusal alone would not show that nothing was written.
TEST_F(HostileCallsTest, NoCallTouchesARecordItsCallerDoesNotOwn) {
    const std::string guestId = newPlayer();
    result("User.setData", params({guestId, coins("1000")}));
    // The key has to be saved here: the next newPlayer makes that player the current caller, and
    // the guest's record could not be read back at the end without it.
    const std::string guestKey = callerKey();
    newPlayer("victim-fb");
    Json::Value record = coins("5000000");
    record["userName"] = attribute("S", "victim");
    result("User.setData", params({"glh_victim-fb", record}));
    const std::string victimKey = callerKey();

    Json::Value offsets(Json::objectValue);
    // The victim's 5000000 would drop to 4001000, still a valid balance, so only ownership can
    // refuse that call. The guest's 1000 would fall below zero, yet the same kNotOwner is
    // expected, so ownership has to be judged before the amount.
    offsets["coins"] = attribute("N", "-999000");
    Json::Value pwned(Json::objectValue);
    pwned["userName"] = attribute("S", "pwned");
    Json::Value profile(Json::objectValue);
    profile["fbId"] = "victim-fb";
    struct Call {
        const char* method;
        Json::Value params;
    };
    const Call calls[] = {
        {"User.setOffsetData", params({"glh_victim-fb", offsets})},
        {"User.setOffsetData", params({guestId, offsets})},
        {"User.setData", params({"glh_victim-fb", pwned})},
        {"User.setData", params({guestId, pwned})},
        {"User.getData", params({"glh_victim-fb"})},
        {"User.getData", params({guestId})},
        {"User.setRewardPoints", params({"glh_victim-fb", 100})},
        {"User.unsetRewardPoints", params({"glh_victim-fb"})},
        {"User.setUnlockMachines", params({guestId, "HARMONY"})},
        {"User.setApnsKey", params({guestId, "android", "stolen"})},
        {"User.getDailyBonusTime", params({"victim-fb"})},
        {"Device.syncToFacebook", params({guestId, "glh_victim-fb", profile})},
        {"Tournaments.joinTournament", params({"glh_victim-fb", "pwned", "segment1"})},
        {"Tournaments.updateTournamentData", params({"glh_victim-fb", "segment1-1", 0, 0})},
        {"InappPurchase.validateGPInAppPurchase", params({"glh_victim-fb", Json::Value(Json::objectValue)})},
    };
    // The comma operator runs newPlayer to its end before callerKey is read, so this is the new
    // player's key and not the victim's.
    const std::string attackerKey = (newPlayer("attacker-fb"), callerKey());
    // The attacker's own key, no key at all, and a key the server never made.
    for (const std::string& key : {attackerKey, std::string(), std::string(64, 'a')}) {
        for (const Call& call : calls) {
            // Set again before every call, so each one starts from the key under test whatever the
            // previous call left behind.
            setCallerKey(key);
            const Json::Value reply = rpc(call.method, call.params);
            EXPECT_EQ(reply["error"]["code"].asInt(), server::kNotOwner)
                << call.method << " " << server::writeJson(reply);
            EXPECT_FALSE(reply["error"]["message"].asString().empty());
            // An error with a result beside it could still hand a refused User.getData caller the
            // record.
            EXPECT_FALSE(reply.isMember("result"));
        }
    }

    // The loop ends on the made-up key, under which these reads would be refused too.
    setCallerKey(victimKey);
    const Json::Value kept = result("User.getData", params({"glh_victim-fb"}))["data"];
    EXPECT_EQ(kept["coins"]["N"].asString(), "5000000");
    EXPECT_EQ(kept["userName"]["S"].asString(), "victim");
    EXPECT_EQ(gameServer().store().rewardPoints("glh_victim-fb"), 0.0);
    setCallerKey(guestKey);
    const Json::Value guest = result("User.getData", params({guestId}))["data"];
    // One attribute means that coins is still alone: a "pwned" userName would make it two.
    EXPECT_EQ(guest.size(), 1u);
    EXPECT_EQ(guest["coins"]["N"].asString(), "1000");
    EXPECT_TRUE(gameServer().store().unlockedMachines(guestId).empty());
}

TEST_F(HostileCallsTest, BalancesStayBetweenZeroAndTheMaximum) {
    const std::string max = std::to_string(server::PlayerStore::kMaxBalance);
    const std::string id = newPlayer();
    result("User.setData", params({id, coins("1000")}));
    struct Case {
        const char* method;
        const char* name;
        std::string amount;
    };
    // The record holds 1000 coins throughout. An offset of -1001 would leave -1, and kMaxBalance -
    // 999 would end one above the maximum. Adding 9223372036854775807 would overflow a signed
    // 64-bit sum, which must not wrap round into an accepted balance.
    const Case refused[] = {
        {"User.setOffsetData", "coins", "9000000000000000000"},
        {"User.setOffsetData", "coins", "9223372036854775807"},
        {"User.setOffsetData", "coins", "-1001"},
        {"User.setOffsetData", "coins", "-9223372036854775808"},
        {"User.setOffsetData", "coins", std::to_string(server::PlayerStore::kMaxBalance - 999)},
        {"User.setOffsetData", "tokens", "-1"},
        {"User.setOffsetData", "xp", "1000000000000001"},
        {"User.setData", "coins", "-999000"},
        {"User.setData", "coins", "1000000000000001"},
        {"User.setData", "tokens", "-1"},
        {"User.setData", "xp", "lots"},
        {"User.setData", "coins", "1.5"},
    };
    for (const Case& c : refused) {
        Json::Value values(Json::objectValue);
        values[c.name] = attribute("N", c.amount);
        // A good amount beside the bad one is not applied either.
        values[std::string(c.name) == "coins" ? "xp" : "coins"] = attribute("N", "1");
        const Json::Value reply = rpc(c.method, params({id, values}));
        EXPECT_EQ(reply["error"]["code"].asInt(), server::kInvalidParams) << c.method << " " << c.amount;
        // The message must name the maximum whichever way the amount is bad, even below zero or
        // not a number.
        EXPECT_NE(reply["error"]["message"].asString().find(max), std::string::npos)
            << server::writeJson(reply);
    }
    Json::Value record = result("User.getData", params({id}))["data"];
    // One read covers all the cases: an xp let through would make a second attribute, and a coins
    // amount of 1 would leave 1001 as an offset or 1 as a write.
    EXPECT_EQ(record.size(), 1u) << server::writeJson(record);
    EXPECT_EQ(record["coins"]["N"].asString(), "1000");

    // The edges themselves are balances.
    Json::Value toMax(Json::objectValue);
    // 1000 + (kMaxBalance - 1000) lands exactly on the maximum; one coin more is the offset
    // refused above.
    toMax["coins"] = attribute("N", std::to_string(server::PlayerStore::kMaxBalance - 1000));
    result("User.setOffsetData", params({id, toMax}));
    EXPECT_EQ(result("User.getData", params({id}))["data"]["coins"]["N"].asString(), max);
    result("User.setData", params({id, coins("0")}));
    EXPECT_EQ(result("User.getData", params({id}))["data"]["coins"]["N"].asString(), "0");
}

// The daily bonus is timed on the server's clock: a written time is never ahead of it and never
// moves the stored one back, so writing 0 (or any trick time) makes no bonus due.
TEST_F(HostileCallsTest, TheDailyBonusTimeNeverMovesBack) {
    // Frozen before now is read, since the checks below compare exact seconds and a tick between
    // two calls would break them.
    gameServer().clock().setFrozen(true);
    const std::int64_t now = gameServer().clock().nowSeconds();
    const std::int64_t day = 86400;  // the sheets' "dailyBonusTime"
    newPlayer("bonus");
    auto write = [this](const std::string& time) {
        Json::Value item(Json::objectValue);
        item["lastDailyBonusTime"] = attribute("N", time);
        return rpc("User.setData", params({"glh_bonus", item}));
    };
    auto remaining = [this] {
        return result("User.getDailyBonusTime", params({"bonus"}))["data"]["remainingTime"].asInt64();
    };
    // A record without a time: at most a bonus due now.
    write("0");
    EXPECT_EQ(remaining(), 0);
    write(std::to_string(now - 3600));
    // The time left is a day less the time since the stored bonus: 86400 - 3600 = 82800.
    EXPECT_EQ(remaining(), day - 3600);
    struct Case {
        std::string written;
        std::int64_t remaining;
    };
    // The order matters, as all cases write to one record. The first four are earlier than the
    // stored now - 3600 and leave it alone; the fifth is cut down to now, and from there the last
    // two cannot move it back.
    const Case cases[] = {
        {"0", day - 3600},
        {"-9223372036854775808", day - 3600},
        {std::to_string(now - 3601), day - 3600},
        {std::to_string(now - day), day - 3600},
        {"9223372036854775807", day},  // no later than now
        {"0", day},
        {std::to_string(now - 10), day},
    };
    for (const Case& c : cases) {
        // A time that is too early or too late is not an error: the call succeeds and only the
        // stored value is held in bounds.
        EXPECT_TRUE(write(c.written).isMember("result")) << c.written;
        EXPECT_EQ(remaining(), c.remaining) << c.written;
        // The stored time worked back from the time left: 82800 gives now - 3600, and a full day
        // gives now.
        EXPECT_EQ(result("User.getData", params({"glh_bonus"}))["data"]["lastDailyBonusTime"]["N"].asString(),
                  std::to_string(now - day + c.remaining))
            << c.written;
    }
    // Text that is no number is refused outright, unlike a time out of bounds, and the full day
    // left shows the stored time unchanged.
    EXPECT_EQ(write("soon")["error"]["code"].asInt(), server::kInvalidParams);
    EXPECT_EQ(remaining(), day);
}

}  // namespace
}  // namespace server_tests
