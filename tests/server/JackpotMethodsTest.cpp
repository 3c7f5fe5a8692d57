// The progressive jackpot's tiers on the server: four tiers in every reply, a hit restarting its pot,
// a winner's claim checked against that pot, bots taking pots left too long, and the tiers kept
// across a restart.
#include <fstream>

#include "server/core/JackpotMethods.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

constexpr const char* kUpdate = "JackpotBonus.updateJackpot";
constexpr const char* kReset = "JackpotBonus.resetJackpot";
constexpr const char* kSet = "JackpotBonus.setJackpot";
constexpr std::int64_t kStart = 1700000000;

class JackpotMethodsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        gameServer().clock().setSeconds(kStart);
        gameServer().clock().setFrozen(true);
    }
    void advance(std::int64_t seconds) { gameServer().clock().advanceSeconds(seconds); }
    // The shipped "minor" row: 250,000 to start, 20 a second, a one-hour limit, 5 % at most.
    static constexpr std::int64_t kMinorPrize = 250000;
    static constexpr std::int64_t kMinorRate = 20;
};

TEST_F(JackpotMethodsTest, EveryReplyCarriesTheFourTiersAndAHitRestartsItsPot) {
    // The first call starts the pots.
    Json::Value tiers = result(kUpdate, params({}));
    for (const char* key : {"tier1", "tier2", "tier3", "tier4"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(tiers[key].isObject());
        for (const char* member : {"startTime", "winTime", "coins"}) {
            EXPECT_TRUE(tiers[key][member].isIntegral()) << member;
        }
        EXPECT_EQ(tiers[key]["userId"].asString(), "");
        EXPECT_EQ(tiers[key]["firstName"].asString(), "");
        EXPECT_EQ(tiers[key]["winTime"].asInt64(), 0);
        EXPECT_EQ(tiers[key]["startTime"].asInt64(), kStart);
    }

    advance(100);
    newPlayer();
    tiers = result(kReset, params({"minor"}));
    EXPECT_EQ(tiers["tier2"]["startTime"].asInt64(), kStart + 100);
    EXPECT_EQ(tiers["tier1"]["startTime"].asInt64(), tiers["tier3"]["startTime"].asInt64())
        << "the other pots go on";
    EXPECT_EQ(errorCode(kReset, params({"nosuchtier"})), server::kInvalidParams);

    // Kept in the state folder: a restarted server serves the same pots.
    stopServer();
    startServer();
    gameServer().clock().setSeconds(kStart + 100);
    gameServer().clock().setFrozen(true);
    EXPECT_EQ(result(kUpdate, params({}))["tier2"]["startTime"].asInt64(), kStart + 100);
}

TEST_F(JackpotMethodsTest, AWinnersClaimIsTakenOnceAfterARecentHitAndUpToThePotsShare) {
    newPlayer("7");
    const std::int64_t tierStart = result(kUpdate, params({}))["tier2"]["startTime"].asInt64();
    advance(1000);
    const std::int64_t pot = kMinorPrize + (kStart + 1000 - tierStart) * kMinorRate;
    const std::int64_t ceiling = (pot + 60 * kMinorRate) * 5 / 100;

    // Refused before any hit, for a tier that does not exist, and for a bad amount.
    EXPECT_EQ(errorCode(kSet, params({"glh_7", "minor", "1000", "Rose"})), server::kInvalidParams);
    result(kReset, params({"minor"}));
    struct Refused {
        const char* why;
        Json::Value params;
    } refused[] = {
        {"no such tier", params({"glh_7", "nosuchtier", "1000", "Rose"})},
        {"no player", params({"", "minor", "1000", "Rose"})},
        {"not a number", params({"glh_7", "minor", "lots", "Rose"})},
        {"nothing", params({"glh_7", "minor", "0", "Rose"})},
        {"above the share", params({"glh_7", "minor", std::to_string(ceiling + 1), "Rose"})},
    };
    for (const Refused& c : refused) {
        EXPECT_EQ(errorCode(kSet, c.params), server::kInvalidParams) << c.why;
    }

    advance(30);
    Json::Value tiers = result(kSet, params({"glh_7", "minor", std::to_string(ceiling), "Rose"}));
    EXPECT_EQ(tiers["tier2"]["userId"].asString(), "glh_7");
    EXPECT_EQ(tiers["tier2"]["firstName"].asString(), "Rose");
    EXPECT_EQ(tiers["tier2"]["coins"].asInt64(), ceiling);
    EXPECT_EQ(tiers["tier2"]["winTime"].asInt64(), kStart + 1030);
    EXPECT_EQ(errorCode(kSet, params({"glh_7", "minor", "10", "Rose"})), server::kInvalidParams)
        << "one claim per hit";

    // A hit's claim lapses after ten minutes.
    advance(server::JackpotMethods::kPlayerHitSeconds);
    result(kReset, params({"minor"}));
    advance(server::JackpotMethods::kClaimSeconds + 1);
    EXPECT_EQ(errorCode(kSet, params({"glh_7", "minor", "10", "Rose"})), server::kInvalidParams);
}

TEST_F(JackpotMethodsTest, ABotWinsAPotLeftPastItsTimeLimit) {
    const Json::Value before = result(kUpdate, params({}));
    const std::int64_t start = before["tier2"]["startTime"].asInt64();
    advance(3599);
    EXPECT_EQ(result(kUpdate, params({}))["tier2"]["winTime"].asInt64(), 0) << "not yet";
    advance(2);
    const Json::Value tiers = result(kUpdate, params({}));
    const Json::Value& minor = tiers["tier2"];
    EXPECT_EQ(minor["winTime"].asInt64(), start + 3600);
    EXPECT_EQ(minor["startTime"].asInt64(), start + 3600) << "the pot restarts";
    EXPECT_EQ(minor["coins"].asInt64(), (kMinorPrize + 3600 * kMinorRate) * 30 / 100);
    // A row of "botUsers", under the player prefix, with its name.
    std::ifstream in(std::string(GLH_SERVER_DEFAULT_DATA_DIR) + "/sheets/botUsers.json");
    Json::Value bots;
    ASSERT_TRUE(Json::Reader().parse(in, bots));
    bool found = false;
    for (const Json::Value& bot : bots) {
        if ("glh_" + bot["id"].asString() == minor["userId"].asString()) {
            found = true;
            EXPECT_EQ(minor["firstName"].asString(), bot["botName"].asString());
        }
    }
    EXPECT_TRUE(found) << minor["userId"].asString();
    // Judged again at the next call: the same win, not another.
    advance(10);
    EXPECT_EQ(result(kUpdate, params({}))["tier2"], minor);
}

}  // namespace
}  // namespace server_tests
