// The tournament rounds of the local server: every round follows from the server clock, players
// and seeded bots climb one board, the top three at the end are the winners, and the social
// network's picture path answers for the players it lists.
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "server/core/JsonRpc.h"
#include "server/core/JsonText.h"
#include "server/core/RecordOwners.h"
#include "server/core/TournamentMethods.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

// Rounds of 20 minutes taking joins for 5, 2 minutes apart: a round every 1320 s from the epoch.
constexpr std::int64_t kPeriod = 1320;
// Rounds are numbered by whole periods since the epoch, so this one starts at 1287879 * 1320 =
// 1700000280. Changing the sheet's durations or gap means changing kPeriod too, or the start no
// longer falls on a round.
constexpr std::int64_t kRound = 1287879;
constexpr std::int64_t kStart = kRound * kPeriod;
// A round runs for its maxDuration of 20 minutes, 1200 s. The remaining 120 s of the period are
// the gap, in which neither this round nor the next is running.
constexpr std::int64_t kEnd = kStart + 1200;
// A round's id is its segment's id, a dash and the round number without padding.
const std::string kRoundId = "seg_1-" + std::to_string(kRound);

constexpr const char* kJoin = "Tournaments.joinTournament";
constexpr const char* kUpdate = "Tournaments.updateTournamentData";
constexpr const char* kWinners = "Tournaments.getTournamentWinners";
constexpr const char* kLobby = "Tournaments.getLobbyData";

// One caller key is in force at a time, so each player's key is kept here and put back before a
// call in that player's name. Calls that must come from someone else go through errorCode() or
// result() directly, after playAs() has chosen the caller.
class TournamentMethodsTest : public ServerTest {
protected:
    // The order matters: the base fixture is set up first, the sheets and pictures are written
    // next, and the server starts last, so it comes up with this data already in place.
    void SetUp() override {
        ServerTest::SetUp();
        useOwnData();
        // seg_1 has places for four, which leaves up to three for bots. seg_lonely has a single
        // place, so a player there meets no bot at all.
        writeData("sheets/tournamentConfig.json", R"([
            {"id": "seg_1", "minDuration": 5, "maxDuration": 20, "maxUsers": 4, "minBet": 100, "maxBet": 1000,
             "gap": 2, "firstPrize": 50, "secondPrize": 30, "thirdPrize": 20},
            {"id": "seg_lonely", "minDuration": 5, "maxDuration": 20, "maxUsers": 1, "minBet": 100, "maxBet": 1000,
             "gap": 2, "firstPrize": 50, "secondPrize": 30, "thirdPrize": 20}])");
        // The last row has the id "Guest", which a board must never show as a bot. The other five
        // are enough to fill a round of seg_1.
        writeData("sheets/botUsers.json", R"([
            {"id": "bot_001", "botName": "Ava", "profileImage": "bots/bot_001.png"},
            {"id": "bot_002", "botName": "Ben", "profileImage": "bots/bot_002.png"},
            {"id": "bot_003", "botName": "Chloe", "profileImage": "bots/bot_003.png"},
            {"id": "bot_004", "botName": "Dan", "profileImage": "bots/bot_004.png"},
            {"id": "bot_005", "botName": "Ella", "profileImage": "bots/bot_005.png"},
            {"id": "Guest", "botName": "Guest", "profileImage": "bots/guest.png"}])");
        // The length counts the four leading bytes and the ten characters after them. The space
        // after \xe0 also ends that escape, since a following "a" would be read as another hex
        // digit.
        writeData("files/players/100004512345678.jpeg", std::string("\xff\xd8\xff\xe0 a picture", 14));
        writeData("files/bots/guest.png", "\x89PNG guest");
        startServer();
    }

    // The clock is frozen at the given second, so however long a test takes, every request up to
    // the next at() sees the same moment of the round. It may also be set back.
    void at(std::int64_t seconds) {
        Json::Value set(Json::objectValue);
        set["time"] = Json::Int64(seconds);
        set["frozen"] = true;
        controlPost("/control/clock", set);
    }
    // Calls as the player of the record id ("glh_" and a social-network id), made at first use.
    void playAs(const std::string& id) {
        // The first use cuts the four characters of "glh_" off to make the player. An id shorter
        // than that and not yet in keys_ would make substr() throw.
        if (keys_.count(id) == 0) {
            newPlayer(id.substr(4));
            keys_[id] = callerKey();
        }
        // The key stays in force after the call, so later requests that name no caller of their
        // own still go out as this player.
        setCallerKey(keys_[id]);
    }
    // A guest, whose record is named by its game id.
    std::string guest() {
        // The key is stored under the plain game id. That way playAs() finds it and does not take
        // the id for a prefixed one and cut its first four digits off.
        const std::string id = newPlayer();
        keys_[id] = callerKey();
        return id;
    }
    // Joining switches the caller to this player, which is why the ownership tests send their
    // foreign joins without this helper.
    Json::Value join(const std::string& id, const std::string& name = "Robin",
                     const std::string& segment = "seg_1") {
        playAs(id);
        return result(kJoin, params({id, name, segment}));
    }
    // The method takes the round before the amounts. Here it comes last, so that it can default to
    // kRoundId.
    Json::Value update(const std::string& id, const std::string& won, const std::string& bet,
                       const std::string& round = kRoundId) {
        playAs(id);
        return result(kUpdate, params({id, round, won, bet}));
    }
    // Caller keys by record id, prefixed for social-network players and plain for guests.
    std::map<std::string, std::string> keys_;
};

// The times sit on both sides of each limit. Joins are taken for 300 s, so 299 is in and 300 is
// out. A refused join names the latest finished round: the one before until kEnd, and from kEnd on
// this one.
TEST_F(TournamentMethodsTest, JoinsAreOpenForTheFirstMinutesOfEachRound) {
    struct Case {
        std::int64_t time;
        std::string status;
        std::string tournamentId;
        std::int64_t remaining;  // the round's end on a join, the next start otherwise
    } cases[] = {
        {kStart, "1", kRoundId, kEnd},
        {kStart + 299, "1", kRoundId, kEnd},
        {kStart + 300, "0", "seg_1-" + std::to_string(kRound - 1), kStart + kPeriod},
        {kEnd - 1, "0", "seg_1-" + std::to_string(kRound - 1), kStart + kPeriod},
        {kEnd, "0", kRoundId, kStart + kPeriod},
        {kStart + kPeriod - 1, "0", kRoundId, kStart + kPeriod},
    };
    for (const Case& c : cases) {
        at(c.time);
        // The same player joins at the start and again at 299 s, so a repeated join is answered
        // like the first.
        const Json::Value reply = join("glh_100004512345678");
        // On failure the message gives the seconds since the round's start, which tells the rows
        // apart.
        EXPECT_EQ(reply["status"].asString(), c.status) << c.time - kStart;
        EXPECT_EQ(reply["tournamentId"].asString(), c.tournamentId) << c.time - kStart;
        EXPECT_EQ(reply["tournamentRemainingTime"].asString(), std::to_string(c.remaining))
            << c.time - kStart;
    }
}

TEST_F(TournamentMethodsTest, APlayerClimbsPastSeededBotsAndTheTopThreeWin) {
    at(kStart + 10);
    Json::Value joined = join("glh_100004512345678");
    ASSERT_EQ(joined["status"].asString(), "1");
    const Json::Value& rows = joined["data"]["lastPosition"];
    // The board reply lists the three leading rows, not everyone in the round. An assertion is
    // used because the loop below relies on those rows.
    ASSERT_EQ(rows.size(), 3u);
    // With no bets reported the pool stands at 1000, the base from which the later figures are
    // reckoned.
    EXPECT_EQ(joined["data"]["pricePool"].asString(), "1000");
    for (const Json::Value& row : rows) {
        // rfind() with position 0 can match only at the very start, so a result of 0 means the id
        // begins with the prefix. Bots carry it as well as players.
        EXPECT_EQ(row["userId"].asString().rfind("glh_", 0), 0u) << row;
        EXPECT_TRUE(row.isMember("firstName") && row.isMember("place") && row.isMember("coins")) << row;
    }
    const std::string guestId = guest();
    join(guestId, "Guest");

    // Bots win as the clock runs; a player's coins won are replaced, the bets summed.
    at(kStart + 600);
    // Asked while the round still runs, the winners call gives the current standing, and its first
    // row is the leading bot.
    const Json::Value before = result(kWinners, params({"glh_100004512345678", kRoundId}))["data"]["winners"];
    const long long botLead = std::stoll(before[0]["coins"].asString());
    // The lead must be above zero, or three times the lead would not put the player ahead of the
    // bot.
    EXPECT_GT(botLead, 0);
    EXPECT_EQ(before[0]["userId"].asString().rfind("glh_bot_", 0), 0u);
    Json::Value low = update("glh_100004512345678", "5000", "6000");
    EXPECT_EQ(low["status"].asString(), "1");
    EXPECT_EQ(low["data"]["currentUserPosition"]["coins"].asString(), "5000");
    // The clock has not moved since the lead was read, so the bots stand still and three times
    // their best is sure to be first. The 5000 coins reported before are replaced, not added to.
    Json::Value high = update("glh_100004512345678", std::to_string(botLead * 3), "4000");
    EXPECT_EQ(high["data"]["currentUserPosition"]["place"].asString(), "1");
    EXPECT_EQ(high["data"]["lastPosition"][0]["userId"].asString(), "glh_100004512345678");
    EXPECT_EQ(high["data"]["lastPosition"][0]["firstName"].asString(), "Robin");
    EXPECT_EQ(high["data"]["pricePool"].asString(), "2000");  // 1000 + (6000 + 4000) / 10

    // Past the end nothing more counts; the winners are the places at the end, the same each time.
    at(kEnd + 30);
    // A late report is answered with status "0" and not with an error, and its coins and bet leave
    // the board as it was, as the checks below show.
    EXPECT_EQ(update("glh_100004512345678", "999999999", "100")["status"].asString(), "0");
    const Json::Value winners = result(kWinners, params({"glh_100004512345678", kRoundId}));
    // Once the round is over, the time given is the start of the next round, 1320 s after this
    // one's start.
    EXPECT_EQ(winners["tournamentRemainingTime"].asString(), std::to_string(kStart + kPeriod));
    EXPECT_EQ(winners["data"]["currentUser"]["place"].asString(), "1");
    EXPECT_EQ(winners["data"]["winners"][0]["coins"].asString(), std::to_string(botLead * 3));
    EXPECT_EQ(winners["data"]["pricePool"].asString(), "2000");
    at(kEnd + 500);
    // The guest asks 470 s later and must get the very same rows, so the list depends neither on
    // who asks nor on when.
    EXPECT_EQ(result(kWinners, params({guestId, kRoundId}))["data"]["winners"], winners["data"]["winners"]);
    // Behind the player and two or three bots.
    const int guestPlace =
        std::stoi(result(kWinners, params({guestId, kRoundId}))["data"]["currentUser"]["place"].asString());
    // The guest has won nothing and comes last: 1 player + 2 bots + the guest makes place 4, with
    // 3 bots place 5. The second player did not push a bot out.
    EXPECT_TRUE(guestPlace == 4 || guestPlace == 5) << guestPlace;
}

// Players reporting at once share commits: every report counts, and each reply already shows its
// own player's coins, read back after the write.
TEST_F(TournamentMethodsTest, ReportsFromManyPlayersAtOnceAllCountAndEachReplyShowsItsOwn) {
    // Eight players are twice the segment's maxUsers of 4, so that number limits the bots and does
    // not turn players away.
    constexpr int kPlayers = 8;
    constexpr int kReports = 10;
    at(kStart + 10);
    // All joins are made here before any thread starts, which also fills keys_, so the threads
    // never touch the map or the fixture's caller key.
    for (int p = 0; p < kPlayers; ++p) join("glh_crowd_" + std::to_string(p));
    at(kStart + 60);
    // The threads only count their failures, and the test judges the total once all of them are
    // done.
    std::atomic<int> wrong{0};
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
        // The cookie is built on this thread and copied into the lambda with p, since both change
        // or end with each pass of the loop while the threads run on.
        const httplib::Headers cookie = {{"Cookie", "glh_key=" + keys_["glh_crowd_" + std::to_string(p)]}};
        players.emplace_back([&, p, cookie] {
            // Each thread has its own connection and sends its own cookie, because the fixture's
            // client and key are shared.
            httplib::Client client("127.0.0.1", port());
            for (int r = 1; r <= kReports; ++r) {
                // Every report has coins of its own: player 0 goes from 10001 to 10010, player 7
                // from 80001 to 80010. A reply showing an older value or another player's is
                // therefore noticed.
                const std::string won = std::to_string(10000 * (p + 1) + r);
                Json::Value request(Json::objectValue);
                request["jsonrpc"] = "2.0";
                request["id"] = p;
                request["method"] = kUpdate;
                request["params"] = params({"glh_crowd_" + std::to_string(p), kRoundId, won, "100"});
                auto response =
                    client.Post("/jsonrpc/v1/", cookie, server::writeJson(request), "application/json-rpc");
                Json::Value reply;
                // The checks run left to right: without a response there is no body to parse, and
                // the fields are read only after parsing has succeeded.
                if (!response || !server::parseJson(response->body, reply) ||
                    reply["result"]["status"].asString() != "1" ||
                    reply["result"]["data"]["currentUserPosition"]["coins"].asString() != won) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& player : players) player.join();
    EXPECT_EQ(wrong.load(), 0);
    // Each of the 80 reports adds a tenth of its bet of 100, so the pool is 1000 + 800 = 1800. One
    // lost report would leave it 10 short.
    const Json::Value lobby = result(kLobby, params({"glh_crowd_0", "seg_1"}))["data"];
    EXPECT_EQ(lobby["pricePool"].asString(), std::to_string(1000 + kPlayers * kReports * 100 / 10));
    // Player 0 reports again only to get the board back, with a bet of 0 that leaves the pool
    // alone. The top row must be player 7 with the last report, 80010.
    const Json::Value top = update("glh_crowd_0", "1", "0")["data"]["lastPosition"][0];
    EXPECT_EQ(top["userId"].asString(), "glh_crowd_" + std::to_string(kPlayers - 1));
    EXPECT_EQ(top["coins"].asString(), std::to_string(10000 * kPlayers + kReports));
}

TEST_F(TournamentMethodsTest, BotsFillUpToOneLessThanTheRoundsPlacesAndNeverAsGuest) {
    // Twenty rounds are looked at because each draws its own bots, and a single round could miss
    // the "Guest" row by chance.
    for (std::int64_t round = kRound; round < kRound + 20; ++round) {
        // 1199 s is the last second in which the round still runs.
        at(round * kPeriod + 1199);
        const Json::Value table = result(kWinners, params({"x", "seg_1-" + std::to_string(round)}))["data"];
        // No player has joined these rounds, so the rows are bots alone. The caller "x" is not in
        // them either and still gets the table.
        EXPECT_GE(table["winners"].size(), 2u) << round;
        for (const Json::Value& row : table["winners"]) {
            EXPECT_NE(row["userId"].asString(), "glh_Guest") << round;
        }
    }
    at(kStart + 10);
    // One place less the player's own leaves none for bots, so the board has a single row and the
    // player is first.
    const Json::Value alone = join(guest(), "Guest", "seg_lonely");
    ASSERT_EQ(alone["data"]["lastPosition"].size(), 1u);
    EXPECT_EQ(alone["data"]["currentUserPosition"]["place"].asString(), "1");
}

TEST_F(TournamentMethodsTest, TheLobbySummaryGivesTheJoinWindowsEndOrTheLastWinnersAndTheNextStart) {
    at(kStart + 100);
    // While joins are open the summary gives the end of the round itself, 1200 s after its start,
    // not the end of the 300 s for joining. No entry is needed to ask.
    Json::Value open = result(kLobby, params({"glh_1", "seg_1"}))["data"];
    EXPECT_EQ(open["endTime"].asString(), std::to_string(kEnd));
    EXPECT_FALSE(open.isMember("winners"));
    at(kStart + 400);
    Json::Value closed = result(kLobby, params({"glh_1", "seg_1"}))["data"];
    EXPECT_FALSE(closed.isMember("endTime"));
    // With joins closed the start of the next round takes the place of the end time, though the
    // current round runs on for another 800 s.
    EXPECT_EQ(closed["startTime"].asString(), std::to_string(kStart + kPeriod));
    ASSERT_GE(closed["winners"].size(), 2u);
    EXPECT_EQ(closed["winners"][0]["place"].asString(), "1");
    // The winners of the round before, as its own winners call gives them.
    at(kStart + 1250);
    // This is asked 850 s later, when the current round has ended too, and the earlier round's
    // board must not have changed.
    EXPECT_EQ(closed["winners"],
              result(kWinners, params({"glh_1", "seg_1-" + std::to_string(kRound - 1)}))["data"]["winners"]);
}

// An entry is its owner's: no one else joins, renames or reports under the owner's id.
TEST_F(TournamentMethodsTest, EntriesAreTheirOwnersAlone) {
    at(kStart + 10);
    join("glh_victim", "Victim");
    at(kStart + 600);
    update("glh_victim", "900000", "5000");
    // From here on the calls carry another player's key while naming the victim's id. join() and
    // update() would switch back to the victim's key, so errorCode() is used directly.
    playAs("glh_attacker");
    EXPECT_EQ(errorCode(kJoin, params({"glh_victim", "pwned", "seg_1"})), server::kNotOwner);
    EXPECT_EQ(errorCode(kUpdate, params({"glh_victim", kRoundId, "0", "0"})), server::kNotOwner);
    EXPECT_EQ(errorCode("Tournaments.exitUser", params({"glh_victim", kRoundId})), server::kNotOwner);
    setCallerKey("");
    EXPECT_EQ(errorCode(kUpdate, params({"glh_victim", kRoundId, "0", "0"})), server::kNotOwner);
    const Json::Value board = result(kWinners, params({"glh_victim", kRoundId}))["data"];
    // The refused reports tried to put 0 here, so 900000 shows that nothing of them was stored.
    EXPECT_EQ(board["currentUser"]["coins"].asString(), "900000");
    bool named = false;
    for (const Json::Value& row : board["winners"]) named = named || row["firstName"].asString() == "Victim";
    EXPECT_TRUE(named) << board;
}

// The spins are the client's, so a report is its word only within what the segment's bets (at most
// 1000 here) and the machines' largest pay allow in the time since the player joined.
TEST_F(TournamentMethodsTest, ReportsStayWithinTheSegmentsBetsAndTheLargestPay) {
    using server::TournamentMethods;
    at(kStart + 10);
    join("glh_bold");
    at(kStart + 110);  // 100 s in the round: at most (50 + 100) spins of 1000
    // The spins granted at joining plus one for each second since give 50 + 100 = 150, so the bets
    // may come to 150000 in all.
    const std::int64_t maxBet = 1000 * (TournamentMethods::kSpinsAtJoin + 100);
    struct Case {
        const char* why;
        std::string won, bet;
    };
    // The first row is far past both limits, the second is one coin over the bets at 150001, and
    // the third bets within its limit but claims too large a win for it.
    const Case refused[] = {
        {"the issue's report", "1000000000000000", "1000000000000000"},
        {"more bets than spins", "0", std::to_string(maxBet + 1)},
        {"a win past the largest pay", "10000001", "1000"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(errorCode(kUpdate, params({"glh_bold", kRoundId, c.won, c.bet})), server::kInvalidParams)
            << c.why;
    }
    const Json::Value lobby = result(kLobby, params({"glh_bold", "seg_1"}))["data"];
    EXPECT_EQ(lobby["pricePool"].asString(), "1000") << "no refused bet counts";
    // The edges are taken.
    EXPECT_EQ(update("glh_bold", std::to_string(TournamentMethods::kMaxPayPerBet * maxBet),
                     std::to_string(maxBet))["status"]
                  .asString(),
              "1");
    // The limit holds for the sum of all reports: the one before used up the whole 150000, so even
    // a bet of 1 is too much.
    EXPECT_EQ(errorCode(kUpdate, params({"glh_bold", kRoundId, "0", "1"})), server::kInvalidParams)
        << "the bets are spent";
    // One more second raises the limit to 151000, which leaves room for exactly one bet of 1000.
    at(kStart + 111);
    EXPECT_EQ(update("glh_bold", "0", "1000")["status"].asString(), "1") << "a second gives a spin";
}

// A round holding bets past what any sum holds (stored before reports were bounded) still answers
// everyone: the pool is summed without overflowing.
TEST_F(TournamentMethodsTest, ARoundWithHugeStoredBetsStillAnswersEveryone) {
    at(kStart + 10);
    join("glh_first");
    sqlite3* db = nullptr;
    // The server keeps running while the test opens its database file as a second connection.
    ASSERT_EQ(sqlite3_open((stateDir() + "/tournaments.sqlite3").c_str(), &db), SQLITE_OK);
    // If the server holds the lock, SQLite now waits for up to 5 s before it reports the file as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    // A single bet of 9 * 10^18 still fits a signed 64-bit integer, whose largest value is about
    // 9.22 * 10^18, but two of them together do not.
    for (int i = 0; i < 3; ++i) {
        const std::string sql =
            "INSERT INTO entries (round, user_id, name, coins_won, coins_bet, joined_at) VALUES ('" +
            kRoundId + "', 'glh_old" + std::to_string(i) + "', 'Old', 0, 9000000000000000000, " +
            std::to_string(kStart) + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
    // Joining, the lobby summary and a report all have to work out the pool, so each of them is
    // tried with the huge rows in place.
    EXPECT_EQ(join("glh_second")["status"].asString(), "1");
    EXPECT_FALSE(result(kLobby, params({"glh_second", "seg_1"}))["data"]["pricePool"].asString().empty());
    EXPECT_EQ(update("glh_first", "10", "10")["status"].asString(), "1");
}

TEST_F(TournamentMethodsTest, HostileOrMalformedParametersAreRefused) {
    at(kStart + 10);
    // Each row has one parameter out of form: an id with path characters or a space, an unknown
    // segment, a line break in the name, a malformed or padded round number, or an amount that is
    // negative or no number.
    const struct {
        const char* method;
        Json::Value params;
    } cases[] = {
        {kJoin, params({"../etc", "Robin", "seg_1"})},
        {kJoin, params({"..", "Robin", "seg_1"})},
        {kJoin, params({"glh_1", "Robin", "seg_9"})},
        {kJoin, params({"glh_1", "Rob\nin", "seg_1"})},
        {kUpdate, params({"glh_1", "seg_1-../1", "10", "10"})},
        {kUpdate, params({"glh_1", "seg_1-0012", "10", "10"})},
        {kUpdate, params({"glh_1", kRoundId, "-10", "10"})},
        {kUpdate, params({"glh_1", kRoundId, "10", "ten"})},
        {kWinners, params({"glh_1", "nonsense"})},
        {kLobby, params({"glh 1", "seg_1"})},
    };
    // The caller owns glh_1, so the rows naming it are refused for their parameters and not for a
    // foreign id.
    playAs("glh_1");
    for (const auto& c : cases) {
        // -32602 is the JSON-RPC code for invalid parameters.
        EXPECT_EQ(errorCode(c.method, c.params), -32602) << c.method << " " << c.params;
    }
    // A player not in the round reports nothing into it.
    EXPECT_EQ(update("glh_stranger", "10", "10")["status"].asString(), "0");
}

TEST_F(TournamentMethodsTest, ThePicturePathAnswersTheFixturePlayerElseTheGuestPicture) {
    auto picture = client().Get("/100004512345678/picture?type=square");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    // A JPEG begins with the bytes FF D8, so the player's own file came back.
    EXPECT_EQ(picture->body.substr(0, 2), "\xff\xd8");
    // This player has no picture file, and the answer is still 200, with the guest picture as its
    // body.
    auto guest = client().Get("/100004500000001/picture");
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->status, 200);
    EXPECT_EQ(guest->body, "\x89PNG guest");
    // Percent-encoded, these paths hold a slash (%2F), dots (%2E) or a space (%20). The first
    // would lead from the players' folder to the guest picture if it were followed.
    for (const char* hostile : {"/..%2Fbots%2Fguest.png/picture", "/%2E%2E/picture", "/a%20b/picture"}) {
        auto refused = client().Get(hostile);
        ASSERT_TRUE(refused) << hostile;
        EXPECT_TRUE(refused->status == 403 || refused->status == 404) << hostile << " " << refused->status;
        // The status alone would not show a file served along with it, so the body is compared
        // too.
        EXPECT_NE(refused->body, "\x89PNG guest") << hostile;
    }
}

}  // namespace
}  // namespace server_tests
