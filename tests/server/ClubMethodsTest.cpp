// The rewards club's methods of the local server: its reads, and the checks every signed write
// passes before a member's points change (signature, seed, repeats, points), kept across restarts.
#include <fstream>

#include "server/core/ClubMethods.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

// Drives the club's signed writes against a running server whose clock is frozen at a fixed
// second, so that seeds can be placed exactly around it. SetUp puts the key file in place,
// restarts the server with it and sets the clock. The update and join helpers build a request and
// the list of values to sign; write signs that list and returns the status. Tests then read the
// record back through member, so both the reply and the stored points are checked.
constexpr const char* kKey = "00112233445566778899aabbccddeeff";
constexpr std::int64_t kNow = 1700000000;
constexpr const char* kSet = "KestraneRewardClub.setKestraneRewards";
constexpr const char* kUpdate = "KestraneRewardClub.updateKestraneRewards";
constexpr const char* kMember = "KestraneRewardClub.getKestraneRewards";

// Puts a bar between values and none before the first, so {"abc", "5.000000", "7"} becomes
// abc|5.000000|7. The result is the text that gets signed, so the order of the values matters.
std::string joined(const std::vector<std::string>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "|" : "") + values[i];
    return text;
}

class ClubMethodsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The key path has to be set before the server starts, so the running one is stopped
        // first.
        stopServer();
        clubKeyFile = scratch("club.key");
        // The temporary stream closes at the end of this statement, so the key is on disk before
        // startServer.
        std::ofstream(clubKeyFile) << kKey << "\n";
        startServer();
        at(kNow);
    }
    // Sets and freezes the server's clock, so that the time a test takes cannot move a seed across
    // the 300 s limit. Tests that restart the server call it again before their next write.
    void at(std::int64_t seconds) {
        Json::Value set(Json::objectValue);
        set["time"] = Json::Int64(seconds);
        set["frozen"] = true;
        controlPost("/control/clock", set);
    }
    // A write's status: the data as given, signed over `values` with `key`.
    int write(const char* method, const Json::Value& data, const std::vector<std::string>& values,
              const std::string& key = kKey) {
        // This status is a field of the method's result, not the HTTP status.
        return result(method, params({data, server::ClubMethods::sign(joined(values), key)}))["status"]
            .asInt();
    }
    // A given signedPoints is signed in place of the points sent, which imitates a change after
    // signing: 13.000000 sent over a signed 12.000000 gives 401. The seed travels as text here and
    // as a number in join, but both sign its decimal text.
    int update(const std::string& identity, const std::string& points, std::int64_t seed,
               const std::string& signedPoints = "") {
        Json::Value data(Json::objectValue);
        data["email"] = identity;
        data["kestranePoints"] = points;
        data["seed"] = std::to_string(seed);
        return write(kUpdate, data,
                     {identity, signedPoints.empty() ? points : signedPoints, std::to_string(seed)});
    }
    int join(const std::string& identity, const std::string& first, const std::string& points) {
        Json::Value data(Json::objectValue);
        data["email"] = identity;
        data["firstName"] = first;
        data["lastName"] = "Lane";
        data["gender"] = "female";
        data["kestranePoints"] = points;
        data["seed"] = Json::Int64(kNow);
        return write(kSet, data, {identity, first, "Lane", "female", points, std::to_string(kNow)});
    }
    Json::Value member(const std::string& identity) { return result(kMember, params({identity}))["data"]; }
};

TEST_F(ClubMethodsTest, TheReadsGiveTheTierTableTheClockAndAMemberOrAnEmptyRecord) {
    const Json::Value tiers = result("GameData.getKRCGameData", params({}))["data"]["content"]["tierData"];
    ASSERT_EQ(tiers.size(), 5u);
    for (Json::ArrayIndex i = 0; i < tiers.size(); ++i) {
        EXPECT_EQ(tiers[i]["id"].asInt(), static_cast<int>(i));
        // Caps must rise strictly from tier to tier, and the first must be above zero.
        EXPECT_GT(tiers[i]["max_points"].asDouble(), i ? tiers[i - 1]["max_points"].asDouble() : 0.0);
    }
    EXPECT_EQ(result("KestraneRewardClub.getServerTime", params({"abc"}))["data"]["currentTime"].asInt64(),
              kNow);
    EXPECT_EQ(member("abc"), Json::Value(Json::objectValue));

    ASSERT_EQ(join("abc", "Ada", "250.000000"), 200);
    const Json::Value record = member("abc");
    EXPECT_EQ(record["firstName"], "Ada");
    EXPECT_EQ(record["lastName"], "Lane");
    EXPECT_EQ(record["gender"], "female");
    EXPECT_EQ(record["joiningDate"].asInt64(), kNow);
    EXPECT_EQ(record["kestranePoints"].asDouble(), 250.0);
}

TEST_F(ClubMethodsTest, OnlyAWriteSignedWithTheKeyOverItsOwnValuesInTimeAndOnceAddsPoints) {
    ASSERT_EQ(join("abc", "Ada", "100.000000"), 200);
    // The rows run in order on one member and depend on each other: the second is a repeat only
    // because the first was accepted.
    struct Case {
        const char* name;
        std::string points;
        std::int64_t seed;
        std::string signedPoints;  // empty: the points sent
        int status;
    };
    // clang-format off
    const Case cases[] = {
        {"accepted",                     "12.000000",      kNow,        "",          200},
        {"the same text again",          "12.000000",      kNow,        "",          409},
        {"points changed after signing", "13.000000",      kNow + 1,    "12.000000", 401},
        {"a seed 301 s behind",          "1.000000",       kNow - 301,  "",          409},
        {"a seed 301 s ahead",           "1.000000",       kNow + 301,  "",          409},
        {"a seed 300 s behind",          "1.000000",       kNow - 300,  "",          200},
        {"negative points",              "-1.000000",      kNow + 2,    "",          422},
        {"not a number",                 "nan",            kNow + 3,    "",          422},
        {"infinite",                     "inf",            kNow + 4,    "",          422},
        {"above the cap",                "1000000.500000", kNow + 5,    "",          422},
        {"at the cap",                   "1000000.000000", kNow + 6,    "",          200},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(update("abc", c.points, c.seed, c.signedPoints), c.status);
    }
    // The joining 100 plus the three accepted rows give 1000113, so a refused row that still added
    // points would show. The total passes 1000000, so the cap applies to one write and not to the
    // balance.
    EXPECT_EQ(member("abc")["kestranePoints"].asDouble(), 100.0 + 12.0 + 1.0 + 1000000.0);

    Json::Value data(Json::objectValue);
    data["email"] = "abc";
    data["kestranePoints"] = "5.000000";
    data["seed"] = std::to_string(kNow + 7);
    EXPECT_EQ(write(kUpdate, data, {"abc", "5.000000", std::to_string(kNow + 7)},
                    "ffeeddccbbaa99887766554433221100"),
              401)
        << "another key";
    data.removeMember("seed");
    // The signature covers an empty text in the seed's place and uses the right key, yet the
    // absent field is reported as 400, not 401.
    EXPECT_EQ(write(kUpdate, data, {"abc", "5.000000", ""}), 400) << "no seed";
    // Signature and seed are in order here, so 404 comes from the identity alone, and the refused
    // write must not create a record.
    EXPECT_EQ(update("nobody", "5.000000", kNow + 8), 404);
    EXPECT_EQ(member("nobody"), Json::Value(Json::objectValue));
}

TEST_F(ClubMethodsTest, AMemberWriteForAMemberAddsItsPointsAndRenamesAndAllOutlivesARestart) {
    ASSERT_EQ(join("12345678901234567", "Ada", "250.000000"), 200);
    // Moving the clock one second on lets the later check tell a kept joining date from one
    // rewritten by the second write.
    at(kNow + 1);
    Json::Value data(Json::objectValue);
    data["email"] = "12345678901234567";
    data["firstName"] = "Adele";
    data["lastName"] = "Lane";
    data["gender"] = "female";
    data["kestranePoints"] = "50.000000";
    data["seed"] = Json::Int64(kNow + 1);
    ASSERT_EQ(write(kSet, data,
                    {"12345678901234567", "Adele", "Lane", "female", "50.000000", std::to_string(kNow + 1)}),
              200);

    stopServer();
    startServer();
    // A seed out of time also gives 409. With the clock back at the seed's own second, the 409
    // below can only mean a remembered repeat.
    at(kNow + 1);
    // An identity of digits, as the game's client sends it: a JSON number.
    const Json::Value record =
        result(kMember, params({Json::Value(Json::UInt64(12345678901234567ULL))}))["data"];
    // The number must lead to the same identity as the text used at joining. 12345678901234567 is
    // odd and above 2^53, so a pass through a double would change it.
    EXPECT_EQ(record["firstName"], "Adele");
    EXPECT_EQ(record["joiningDate"].asInt64(), kNow);
    EXPECT_EQ(record["kestranePoints"].asDouble(), 300.0);
    EXPECT_EQ(write(kSet, data,
                    {"12345678901234567", "Adele", "Lane", "female", "50.000000", std::to_string(kNow + 1)}),
              409)
        << "a repeat after the restart";
}

TEST_F(ClubMethodsTest, WithoutAKeyEveryWriteIsRefused) {
    stopServer();
    // The path must be cleared between stop and start. join still signs with kKey, so the 401
    // comes from the server having no key.
    clubKeyFile.clear();
    startServer();
    at(kNow);
    EXPECT_EQ(join("abc", "Ada", "1.000000"), 401);
    EXPECT_EQ(member("abc"), Json::Value(Json::objectValue));
}

}  // namespace
}  // namespace server_tests
