// The player methods with the parameter orders and reply fields the game uses.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/core/JsonRpc.h"
#include "server/core/JsonText.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

using UserMethodsTest = ServerTest;

// Builds an attribute as the game sends it, for example {"Value": {"N": "25000"}}. The tests use
// the tag "N" for numbers and "S" for text, and numbers travel as text too. User.getData gives
// attributes back without the "Value" level.
Json::Value attribute(const char* tag, const std::string& text) {
    Json::Value value(Json::objectValue);
    value["Value"][tag] = text;
    return value;
}

TEST_F(UserMethodsTest, GameIdsAreIssuedPerDeviceAndKeptForTheSocialNetworkId) {
    // (device id, social-network id, vendor id, advertising id, empty text)
    std::string first =
        result("User.getGameId", params({"dev-1", "", "vendor-1", "ad-1", ""}))["data"]["id"].asString();
    ASSERT_FALSE(first.empty());
    // A game id consists of digits only. The sign-in test depends on this when it turns the id
    // into a number.
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << first;
    // The key that came with the id is the proof that it belongs to this device, so it is kept for
    // the later steps.
    const std::string firstKey = callerKey();
    ASSERT_FALSE(firstKey.empty());
    // The device that holds the id's key keeps it, and no new key comes with it.
    EXPECT_EQ(
        result("User.getGameId", params({"dev-1", "", "vendor-1", "ad-1", ""}))["data"]["id"].asString(),
        first);
    EXPECT_EQ(callerKey(), firstKey);

    // Without the key the next call comes from a device the server does not know yet.
    setCallerKey("");
    std::string other =
        result("User.getGameId", params({"dev-2", "", "vendor-2", "ad-2", ""}))["data"]["id"].asString();
    EXPECT_NE(other, first);
    // The same device ids without the key are no proof: a stranger gets an id of its own.
    setCallerKey("");
    EXPECT_NE(
        result("User.getGameId", params({"dev-1", "", "vendor-1", "ad-1", ""}))["data"]["id"].asString(),
        first);

    // Signing in on the first device keeps its id; the same social-network id elsewhere finds it,
    // with the social network's token for it, and without the token does not.
    setSocialToken(socialTokenFor("fb-9"));
    // This call carries both proofs: the key for the first game id and the token for fb-9. That
    // ties the two together, and the next step relies on it.
    setCallerKey(firstKey);
    EXPECT_EQ(
        result("User.getGameId", params({"dev-1", "fb-9", "vendor-1", "ad-1", ""}))["data"]["id"].asString(),
        first);
    // Now the token is the only proof, and the device ids are new, so the id can be found only
    // through fb-9.
    setCallerKey("");
    EXPECT_EQ(
        result("User.getGameId", params({"dev-3", "fb-9", "vendor-3", "ad-3", ""}))["data"]["id"].asString(),
        first);
    setSocialToken("");
    setCallerKey("");
    // With neither key nor token, naming fb-9 is not enough, and a different id is given.
    EXPECT_NE(
        result("User.getGameId", params({"dev-4", "fb-9", "vendor-4", "ad-4", ""}))["data"]["id"].asString(),
        first);
}

TEST_F(UserMethodsTest, PlayerItemRoundTripsInAttributeForm) {
    // The values are chosen to be damaged by careless handling: the text "null", a text with
    // backslashes and quotes, and an attribute name that would end an SQL string if it were pasted
    // into a statement.
    Json::Value item(Json::objectValue);
    item["coins"] = attribute("N", "25000");
    item["firstName"] = attribute("S", "Guest");
    item["lastName"] = attribute("S", "null");
    item["welcomeBonusAwarded_"] = attribute("S", "true");
    // After C++ has read the literal, the text still holds a backslash before each quote, and
    // those backslashes must come back unchanged.
    item["unlockedMachines_"] = attribute("S", "{\\\"CREATION\\\":1}");
    item["quote'); DROP TABLE player_attributes;--"] = attribute("S", "it's \"fine\"");

    newPlayer("42");
    Json::Value saved = result("User.setData", params({"glh_42", item}));
    // The reply's "data" carries what was written, wrapped as it was sent.
    EXPECT_EQ(saved["data"]["coins"]["Value"]["N"].asString(), "25000");
    EXPECT_EQ(saved["data"]["unlockedMachines_"]["Value"]["S"].asString(), "{\\\"CREATION\\\":1}");

    Json::Value data = result("User.getData", params({"glh_42"}))["data"];
    // Equal sizes show that no attribute was lost and none was added, such as a field of the
    // server's own.
    EXPECT_EQ(data.size(), item.size());
    EXPECT_EQ(data["coins"]["N"].asString(), "25000");
    EXPECT_EQ(data["firstName"]["S"].asString(), "Guest");
    EXPECT_EQ(data["lastName"]["S"].asString(), "null");
    EXPECT_EQ(data["welcomeBonusAwarded_"]["S"].asString(), "true");
    EXPECT_EQ(data["unlockedMachines_"]["S"].asString(), "{\\\"CREATION\\\":1}");
    EXPECT_EQ(data["quote'); DROP TABLE player_attributes;--"]["S"].asString(), "it's \"fine\"");

    // A later save replaces values attribute by attribute.
    Json::Value change(Json::objectValue);
    // Only coins is sent, so firstName must still be there afterwards: a save merges into the item
    // and does not replace it.
    change["coins"] = attribute("N", "24000");
    result("User.setData", params({"glh_42", change}));
    data = result("User.getData", params({"glh_42"}))["data"];
    EXPECT_EQ(data["coins"]["N"].asString(), "24000");
    EXPECT_EQ(data["firstName"]["S"].asString(), "Guest");
}

TEST_F(UserMethodsTest, NewPlayerHasAnEmptyItem) {
    Json::Value data = result("User.getData", params({newPlayer()}))["data"];
    // A null value would have size 0 as well, so the reply is also checked to be an object.
    EXPECT_TRUE(data.isObject());
    EXPECT_EQ(data.size(), 0u);
}

TEST_F(UserMethodsTest, BadParametersAreRefusedAndChangeNothing) {
    Json::Value good(Json::objectValue);
    good["coins"] = attribute("N", "1");
    // A bare number, without the "Value" level and the type tag.
    Json::Value notAttributeForm(Json::objectValue);
    notAttributeForm["coins"] = 5;
    // One attribute in good form beside one with the unknown tag "X", to see whether a save is
    // taken in part.
    Json::Value mixed(Json::objectValue);
    mixed["coins"] = attribute("N", "7");
    mixed["bad"]["Value"]["X"] = "?";
    // The calls below come from the owner of glh_1, so what is refused is the parameters and not
    // the caller.
    newPlayer("1");

    EXPECT_EQ(errorCode("User.getData", params({""})), server::kInvalidParams);
    EXPECT_EQ(errorCode("User.getData", params({"a b"})), server::kInvalidParams);
    EXPECT_EQ(errorCode("User.getData", params({"x' OR '1'='1"})), server::kInvalidParams);
    EXPECT_EQ(errorCode("User.getData", params({Json::Value(Json::objectValue)})), server::kInvalidParams);
    EXPECT_EQ(errorCode("User.setData", params({"glh_1", "not an object"})), server::kInvalidParams);
    EXPECT_EQ(errorCode("User.setData", params({"glh_1", notAttributeForm})), server::kInvalidParams);
    EXPECT_EQ(errorCode("User.setData", params({"glh_1", mixed})), server::kInvalidParams);
    EXPECT_EQ(errorCode("User.setApnsKey", params({"glh_1", "android", ""})), server::kInvalidParams);
    EXPECT_EQ(errorCode("User.setRewardPoints", params({"glh_1", "lots"})), server::kInvalidParams);
    // The name has to be a known machine, since any other text is refused.
    EXPECT_EQ(errorCode("User.setUnlockMachines", params({"glh_1", "NOSUCHMACHINE"})),
              server::kInvalidParams);
    // The refused mixed save wrote nothing, not even its good attribute.
    EXPECT_EQ(result("User.getData", params({"glh_1"}))["data"].size(), 0u);
}

// The error names the refused attribute by its first 128 bytes, never half a character.
TEST_F(UserMethodsTest, ALongAttributeNameIsCutAtACharacterInTheError) {
    // The name has 127 letters, then a character of two bytes, then "x". A cut at 128 bytes would
    // fall between those two bytes, so the error must stop at 127. The attribute is refused
    // because its "S" is not inside a "Value".
    Json::Value item(Json::objectValue);
    item[std::string(127, 'a') + "\xc3\xa9x"]["S"] = "x";
    newPlayer("h");
    // The whole reply is needed here, since errorCode() would give the number without the message.
    const Json::Value reply = rpc("User.setData", params({"glh_h", item}));
    EXPECT_EQ(reply["error"]["code"].asInt(), server::kInvalidParams);
    EXPECT_EQ(reply["error"]["message"].asString(),
              "attribute " + std::string(127, 'a') + " is not in attribute form");
}

TEST_F(UserMethodsTest, OffsetsAddToTheStoredBalancesAndComeBackAsTheWholeResult) {
    // The starting balances are 800 coins and 10 tokens. There is no xp yet, so its offset must
    // count from 0.
    Json::Value item(Json::objectValue);
    item["coins"] = attribute("N", "800");
    item["tokens"] = attribute("N", "10");
    newPlayer("7");
    result("User.setData", params({"glh_7", item}));

    Json::Value offsets(Json::objectValue);
    offsets["coins"] = attribute("N", "200");
    offsets["tokens"] = attribute("N", "-3");
    offsets["xp"] = attribute("N", "55");
    Json::Value reply = result("User.setOffsetData", params({"glh_7", offsets}));
    // Unlike the other calls, this one puts the attributes directly into the result. They are the
    // offsets that were applied, not the new balances: 200 and not 1000.
    EXPECT_FALSE(reply.isMember("data"));
    EXPECT_EQ(reply["coins"]["Value"]["N"].asString(), "200");
    EXPECT_EQ(reply["tokens"]["Value"]["N"].asString(), "-3");
    EXPECT_EQ(reply["xp"]["Value"]["N"].asString(), "55");

    Json::Value data = result("User.getData", params({"glh_7"}))["data"];
    // 800 + 200 = 1000 coins, 10 - 3 = 7 tokens and 0 + 55 = 55 xp.
    EXPECT_EQ(data["coins"]["N"].asString(), "1000");
    EXPECT_EQ(data["tokens"]["N"].asString(), "7");
    EXPECT_EQ(data["xp"]["N"].asString(), "55");

    // An offset that is no whole number is left out of the reply (the client then adds 0) and out
    // of the balance.
    Json::Value odd(Json::objectValue);
    odd["coins"] = attribute("N", "12abc");
    // A decimal form of a whole number is accepted, and the reply gives it as "1".
    odd["tokens"] = attribute("N", "1.000000");
    reply = result("User.setOffsetData", params({"glh_7", odd}));
    EXPECT_FALSE(reply.isMember("coins"));
    EXPECT_EQ(reply["tokens"]["Value"]["N"].asString(), "1");
    data = result("User.getData", params({"glh_7"}))["data"];
    EXPECT_EQ(data["coins"]["N"].asString(), "1000");
    // 7 + 1 = 8 tokens, so the good offset counted although the one sent beside it was left out.
    EXPECT_EQ(data["tokens"]["N"].asString(), "8");
}

// A delta sent again under its key (its first reply lost) is answered as the first was and counts
// once; another key, or none, is a new delta.
TEST_F(UserMethodsTest, ADeltaUnderItsKeyCountsOnce) {
    // Two players are made, and the key of each is saved at once, because the second newPlayer()
    // puts its own key in force. The first calls below therefore come from glh_8.
    newPlayer("9");
    const std::string nine = callerKey();
    newPlayer("8");
    const std::string eight = callerKey();
    // Sends one coin offset. The key travels as the attribute "offsetId" in the same object as the
    // amounts, and a null key leaves it out.
    const auto send = [&](const char* player, const char* key, const char* coins) {
        Json::Value offsets(Json::objectValue);
        offsets["coins"] = attribute("N", coins);
        if (key != nullptr) {
            offsets["offsetId"] = attribute("S", key);
        }
        return result("User.setOffsetData", params({player, offsets}));
    };
    const auto coins = [&](const char* player) {
        return result("User.getData", params({player}))["data"]["coins"]["N"].asString();
    };
    EXPECT_EQ(send("glh_8", "k1", "300")["coins"]["Value"]["N"].asString(), "300");
    EXPECT_EQ(send("glh_8", "k1", "300")["coins"]["Value"]["N"].asString(), "300");
    // Sent twice, counted once: the balance is 300 and not 600.
    EXPECT_EQ(coins("glh_8"), "300");
    // The same key with other amounts is still the first delta.
    EXPECT_EQ(send("glh_8", "k1", "999")["coins"]["Value"]["N"].asString(), "300");
    // From 300 this takes 50 away, and the two sends without a key add 7 each, giving 264.
    send("glh_8", "k2", "-50");
    send("glh_8", nullptr, "7");
    send("glh_8", nullptr, "7");
    EXPECT_EQ(coins("glh_8"), "264");
    // Keys are the player's own.
    setCallerKey(nine);
    // k1 was already used by glh_8 but is new for glh_9, so these 40 coins count.
    send("glh_9", "k1", "40");
    EXPECT_EQ(coins("glh_9"), "40");
    setCallerKey(eight);
    // And outlive the server.
    stopServer();
    startServer();
    // Had the key been forgotten with the restart, the balance would drop to 214.
    send("glh_8", "k2", "-50");
    EXPECT_EQ(coins("glh_8"), "264");

    Json::Value bad(Json::objectValue);
    bad["coins"] = attribute("N", "1");
    // An empty key, one of 200 characters and one with a line break are all refused, not treated
    // as if no key had been sent.
    for (const std::string& key : {std::string(), std::string(200, 'k'), std::string("a\nb")}) {
        bad["offsetId"] = attribute("S", key);
        EXPECT_EQ(errorCode("User.setOffsetData", params({"glh_8", bad})), -32602) << key.size();
    }
    // Each refused call carried one coin, so an unchanged balance shows that none of them was
    // applied.
    EXPECT_EQ(coins("glh_8"), "264");
}

TEST_F(UserMethodsTest, ServerTimeFollowsTheControlledClock) {
    // The lambda is called on the spot, which builds the body inside the argument.
    controlPost("/control/clock", [] {
        Json::Value body;
        body["time"] = Json::Int64(1700000000);
        return body;
    }());
    // The clock runs on from the time it was set to, so the answer may be up to 2 s off.
    EXPECT_NEAR(result("User.getServerTime", params({}))["data"]["time"].asDouble(), 1700000000.0, 2.0);
    controlPost("/control/clock", [] {
        Json::Value body;
        // "advance" moves the clock on from where it stands, here by an hour, where "time" sets it
        // outright.
        body["advance"] = 3600;
        return body;
    }());
    EXPECT_NEAR(result("User.getServerTime", params({}))["data"]["time"].asDouble(), 1700003600.0, 2.0);
}

// A replayed run needs answers whose times do not depend on when they were asked.
TEST_F(UserMethodsTest, AFrozenClockStandsStillUntilMovedAndRunsOnWhenLetGo) {
    // The body is written as JSON text, so each step shows exactly what is sent. The helper
    // returns the clock's reply.
    auto post = [this](const char* body) {
        Json::Value value;
        EXPECT_TRUE(server::parseJson(body, value));
        return controlPost("/control/clock", value);
    };
    EXPECT_TRUE(post("{\"time\": 1700000000, \"frozen\": true}")["frozen"].asBool());
    const double first = result("User.getServerTime", params({}))["data"]["time"].asDouble();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Exact equality is meant here: after 30 ms a running clock would give a different fraction of
    // a second.
    EXPECT_EQ(result("User.getServerTime", params({}))["data"]["time"].asDouble(), first);
    EXPECT_EQ(first, 1700000000.0);
    // Every request of the log carries the same time.
    const Json::Value requests = controlGet("/control/requests")["requests"];
    // The next line reads the last two entries, so there must be at least two.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 1]["time"], requests[requests.size() - 2]["time"]);

    // A frozen clock can still be moved, and since it does not run in between, the result is
    // exact.
    EXPECT_EQ(post("{\"advance\": 60}")["time"].asInt64(), 1700000060);
    // Setting the time without naming "frozen" leaves the clock frozen, as the next check shows.
    EXPECT_EQ(post("{\"time\": 1800000000}")["time"].asInt64(), 1800000000);
    EXPECT_TRUE(controlGet("/control/clock")["frozen"].asBool());
    EXPECT_EQ(controlGet("/control/clock")["time"].asInt64(), 1800000000);

    EXPECT_FALSE(post("{\"frozen\": false}")["frozen"].asBool());
    // The clock reply gives whole seconds, so the wait is a little longer than one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_NEAR(static_cast<double>(controlGet("/control/clock")["time"].asInt64()), 1800000001.0, 1.0);

    // "frozen" has to be a JSON boolean, and the number 1 is refused. The request is sent directly
    // because the test needs its status.
    auto refused = client().Post("/control/clock", "{\"frozen\": 1}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
}

TEST_F(UserMethodsTest, RewardPointsAccumulateAndReset) {
    newPlayer("3");
    // Adding 0 points changes nothing and returns the total, which is how the current total can be
    // read.
    Json::Value first = result("User.setRewardPoints", params({"glh_3", 0}))["data"];
    EXPECT_EQ(first["rewardPoint"].asDouble(), 0.0);
    EXPECT_EQ(first["totalPoints"].asDouble(), 0.0);
    result("User.setRewardPoints", params({"glh_3", 150}));
    // Large amounts come in exponent form, which the client sends as a text.
    Json::Value big = result("User.setRewardPoints", params({"glh_3", "1e+06"}))["data"];
    EXPECT_EQ(big["rewardPoint"].asDouble(), 1e6);
    // rewardPoint is the amount just added and totalPoints the sum of all: 0 + 150 + 1000000 =
    // 1000150.
    EXPECT_EQ(big["totalPoints"].asDouble(), 1000150.0);

    // Without a player id the reply shows zeros, but no record is touched. The store still holds
    // 1000150 until the id is given.
    Json::Value reset = result("User.unsetRewardPoints", params({}))["data"];
    EXPECT_EQ(reset["rewardPoint"].asDouble(), 0.0);
    EXPECT_EQ(reset["totalPoints"].asDouble(), 0.0);
    EXPECT_EQ(gameServer().store().rewardPoints("glh_3"), 1000150.0);
    result("User.unsetRewardPoints", params({"glh_3"}));
    EXPECT_EQ(gameServer().store().rewardPoints("glh_3"), 0.0);
}

TEST_F(UserMethodsTest, UnlocksPushKeysAndProfilesAreKept) {
    newPlayer("5");
    Json::Value unlocked = result("User.setUnlockMachines", params({"glh_5", "HARMONY"}))["data"];
    EXPECT_EQ(unlocked["machineName"].asString(), "HARMONY");
    result("User.setUnlockMachines", params({"glh_5", "HARMONY"}));
    // The machine was unlocked twice and is listed once, so a repeated unlock does no harm.
    EXPECT_EQ(gameServer().store().unlockedMachines("glh_5"), std::vector<std::string>{"HARMONY"});

    EXPECT_TRUE(result("User.setApnsKey", params({"glh_5", "android", "reg-id-123"}))["data"].isObject());
}

TEST_F(UserMethodsTest, DailyBonusTimeComesFromTheRecordAndTheSheets) {
    // The time is read from the server's clock, which the bonus is reckoned by and which may
    // differ from the machine's.
    std::int64_t now = gameServer().clock().nowSeconds();
    newPlayer("777");
    // No record: the bonus is due.
    EXPECT_EQ(result("User.getDailyBonusTime", params({"777"}))["data"]["remainingTime"].asInt64(), 0);

    Json::Value item(Json::objectValue);
    // The last bonus is set one hour back.
    item["lastDailyBonusTime"] = attribute("N", std::to_string(now - 3600));
    // The game asks with the id without its prefix; signed-in players are saved under "glh_" + id.
    result("User.setData", params({"glh_777", item}));
    std::int64_t remaining =
        result("User.getDailyBonusTime", params({"777"}))["data"]["remainingTime"].asInt64();
    // A day has 86400 s, and with one hour gone 82800 are left. The 3 s allow for the clock
    // running during the test.
    EXPECT_NEAR(static_cast<double>(remaining), 86400.0 - 3600.0, 3.0);

    controlPost("/control/clock", [] {
        Json::Value body;
        body["advance"] = 86400;
        return body;
    }());
    // By now 90000 s have passed since the last bonus. The remaining time stops at 0 and does not
    // become negative.
    EXPECT_EQ(result("User.getDailyBonusTime", params({"777"}))["data"]["remainingTime"].asInt64(), 0);
}

TEST_F(UserMethodsTest, SyncToFacebookGivesTheSignedInPlayerTheGuestRecord) {
    // The guest's item is saved under the game id first, so there is a record to hand over at
    // sign-in.
    std::string gameId =
        result("User.getGameId", params({"dev-5", "", "v", "a", ""}))["data"]["id"].asString();
    Json::Value item(Json::objectValue);
    item["coins"] = attribute("N", "4321");
    result("User.setData", params({gameId, item}));
    // Signing in asks for the game id again, with the social-network id and its token.
    setSocialToken(socialTokenFor("fb-77"));
    // The device still sends the guest's key along with the token, so it keeps its game id and
    // that id becomes known for fb-77.
    EXPECT_EQ(result("User.getGameId", params({"dev-5", "fb-77", "v", "a", ""}))["data"]["id"].asString(),
              gameId);

    Json::Value profile(Json::objectValue);
    profile["fbId"] = "fb-77";
    profile["firstName"] = "Ada";
    profile["lastName"] = "L";
    profile["userName"] = "ada";
    profile["gender"] = "female";
    profile["email"] = "ada@example.invalid";
    // (game id, prefixed player id, profile as an object)
    Json::Value synced = result("Device.syncToFacebook",
                                params({Json::Int64(std::stoll(gameId)), "glh_fb-77", profile}))["data"];
    // glh_fb-77 had no item yet, so the guest's was copied to it. The game id went in as a number
    // here and goes in as text further down, and both are accepted.
    EXPECT_TRUE(synced["recordCopied"].asBool());
    EXPECT_EQ(result("User.getData", params({"glh_fb-77"}))["data"]["coins"]["N"].asString(), "4321");
    // The social-network id now finds the game id from any device.
    setCallerKey("");
    // The device ids are new and the key is gone, but the social-network token set above is still
    // sent and proves fb-77.
    EXPECT_EQ(result("User.getGameId", params({"other", "fb-77", "v2", "a2", ""}))["data"]["id"].asString(),
              gameId);

    // A player who already has a record keeps it.
    item["coins"] = attribute("N", "1");
    // The guest's item now differs from the copy, so a second copy would show up as 1 coin.
    result("User.setData", params({gameId, item}));
    EXPECT_FALSE(
        result("Device.syncToFacebook", params({gameId, "glh_fb-77", profile}))["data"]["recordCopied"]
            .asBool());
    // The player's own 4321 coins are still there, so repeating the sync cannot overwrite
    // progress.
    EXPECT_EQ(result("User.getData", params({"glh_fb-77"}))["data"]["coins"]["N"].asString(), "4321");
}

TEST_F(UserMethodsTest, StateSurvivesARestart) {
    Json::Value item(Json::objectValue);
    item["coins"] = attribute("N", "31337");
    // The token lets this caller sign in as "restart" and so write to the record glh_restart.
    setSocialToken(socialTokenFor("restart"));
    std::string gameId =
        result("User.getGameId", params({"d", "restart", "v", "a", ""}))["data"]["id"].asString();
    result("User.setData", params({"glh_restart", item}));
    result("User.setRewardPoints", params({"glh_restart", 25}));

    stopServer();
    startServer();
    EXPECT_EQ(result("User.getData", params({"glh_restart"}))["data"]["coins"]["N"].asString(), "31337");
    EXPECT_EQ(result("User.getGameId", params({"d", "restart", "v", "a", ""}))["data"]["id"].asString(),
              gameId);
    // Adding 0 reads the total, so 25 must come from the stored state.
    EXPECT_EQ(result("User.setRewardPoints", params({"glh_restart", 0}))["data"]["totalPoints"].asDouble(),
              25.0);
}

// A state file that is no database stops the start with a storage error, leaking nothing.
TEST_F(UserMethodsTest, AStateFileThatIsNoDatabaseStopsTheStart) {
    // The server has to be down before its files are replaced.
    stopServer();
    const std::string database = stateDir() + "/" + server::GameServer::kDatabaseFile;
    // SQLite keeps recent changes in the files ending in -wal and -shm, so these go too, and only
    // the overwritten file is left to open. remove() does not mind if they do not exist.
    std::filesystem::remove(database + "-wal");
    std::filesystem::remove(database + "-shm");
    // The stream is a temporary, closed at the end of this statement, so all 4096 bytes are
    // written before the server starts. They lack the header that an SQLite file begins with.
    std::ofstream(database, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    EXPECT_THROW(startServer(), server::StoreError);
}

// Offsets sent at the same time by many clients must all land: each one is a transaction.
TEST_F(UserMethodsTest, ConcurrentOffsetsLoseNoWrites) {
    constexpr int kThreads = 8;
    constexpr int kCalls = 25;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // All threads act as this one player and share its cookie, which they only read and which
    // outlives them, since they are joined below.
    newPlayer("shared");
    const httplib::Headers cookie = {{"Cookie", "glh_key=" + callerKey()}};
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the thread runs. The rest is shared by
        // reference.
        threads.emplace_back([&, t] {
            // Each thread has its own connection, so the calls really overlap at the server.
            httplib::Client client("127.0.0.1", port());
            for (int i = 0; i < kCalls; ++i) {
                Json::Value offsets(Json::objectValue);
                offsets["coins"] = attribute("N", "3");
                Json::Value request(Json::objectValue);
                request["jsonrpc"] = "2.0";
                request["id"] = t;
                request["method"] = "User.setOffsetData";
                request["params"] = params({"glh_shared", offsets});
                auto response =
                    client.Post("/jsonrpc/v1/", cookie, server::writeJson(request), "application/json-rpc");
                // A failed call is counted apart from the balance, so a wrong sum with no failures
                // points to a lost write.
                if (!response || response->body.find("\"result\"") == std::string::npos) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // 8 threads with 25 calls of 3 coins each make 600. Two calls reading the same old balance
    // would lose at least 3 of them.
    EXPECT_EQ(result("User.getData", params({"glh_shared"}))["data"]["coins"]["N"].asString(),
              std::to_string(3 * kThreads * kCalls));
}

}  // namespace
}  // namespace server_tests
