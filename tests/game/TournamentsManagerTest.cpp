// The tournaments manager against the local server: what it sends for each reply and fault, what it
// announces, and that spins are neither lost nor counted twice.
#include "LMREngine/Timers/LMRTimerPool.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "game/competition/TournamentsManager.h"
#include "game/state/User.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "tests/game/GameStateFixture.h"

namespace {

using oxb::TournamentsManager;

// The server's rounds: 20 minutes taking joins for 5, a round every 1320 s from the epoch.
constexpr long long kStart = 1287879LL * 1320;
// The 20 minutes are 1200 s of the 1320 s between round starts, which leaves 120 s in which no
// round runs.
constexpr long long kEnd = kStart + 1200;
// The segment's id followed by the round's index, the same 1287879 that kStart is computed from;
// the two must change together.
const std::string kRoundId = "seg_1-1287879";
constexpr const char* kJoin = "Tournaments.joinTournament";
constexpr const char* kUpdate = "Tournaments.updateTournamentData";
constexpr const char* kWinners = "Tournaments.getTournamentWinners";
constexpr const char* kLobby = "Tournaments.getLobbyData";
constexpr const char* kExit = "Tournaments.exitUser";
constexpr const char* kPlayer = "glh_100004512345678";

// Each test runs against the local server with one shared manager. The clocks stand still and the
// timer pool waits for explicit passes, so a retry happens when a test moves the time and runs the
// worker, not when real time goes by.
class TournamentsManagerTest : public testing_support::GameServerTest {
protected:
    // The player plays signed in, as kPlayer.
    std::string socialId() const override { return "100004512345678"; }
    void SetUp() override {
        GameServerTest::SetUp();
        // The segment rows the server runs its rounds by.
        setSheet("tournamentSegmentation",
                 R"([{"id": "seg_1", "balLowerBound": 0, "balHigherBound": 1000000000}])");
        // The durations are minutes: maxDuration 20 plus gap 2 gives the 22 minutes, 1320 s, from
        // one round's start to the next.
        setSheet("tournamentConfig", R"([{"id": "seg_1", "minDuration": 5, "maxDuration": 20, "maxUsers": 50,
            "minBet": 100, "maxBet": 1000, "gap": 2, "firstPrize": 50, "secondPrize": 30, "thirdPrize": 20}])");
        auto* user = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        // Gives up the reference that came with new; the user manager's own reference keeps the
        // record alive.
        user->release();
        manager()->Reset();
        // Ten seconds into the round, well inside the 5 minutes in which it takes joins.
        at(kStart + 10);
        // From here a waiting retry fires in runWorkerPass() and not on a thread of its own, which
        // makes the number of requests predictable.
        lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(true);
    }
    void TearDown() override {
        // The offline test switches the connection off; switching it on here keeps a failed check
        // there from leaving later tests offline.
        desktop::DesktopDeviceUtils::setConnected(true);
        manager()->Reset();
        lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(false);
        GameServerTest::TearDown();
    }
    static TournamentsManager* manager() { return TournamentsManager::GetInstance(); }

    // Both clocks, the device's and the server's, at the same second.
    void at(long long seconds) {
        engine::Clock::setFixedMilliseconds(seconds * 1000);
        server_.freezeClock(seconds);
    }
    // Makes the server answer the next calls of the method with the given result in place of its
    // own, once by default. A follow-up call of the same method then gets the server's real
    // answer.
    void script(const std::string& method, const std::string& resultJson, int times = 1) {
        Json::Value extra(Json::objectValue);
        Json::Reader().parse(resultJson, extra["result"]);
        server_.addFault(method, "result", times, extra);
    }
    // Frames until nothing is in flight.
    void settle() {
        pumpUntil([] { return !manager()->isRequestInFlight(); }, "the request answered");
        // A few more frames after the answer, so that a notification or request too many would
        // still show up in the checks that follow.
        pumpFor(30);
    }
    std::vector<std::string> methodsSent() const {
        std::vector<std::string> methods;
        for (const Json::Value& request : server_.requests()) {
            const std::string method = request["method"].asString();
            // rfind with position 0 can match at the start alone, so this tests for a prefix and
            // leaves out the game's other calls to the server.
            if (method.rfind("Tournaments.", 0) == 0)
                methods.push_back(method);
        }
        return methods;
    }
    // The round as the server ranks it, by a call of its own.
    Json::Value standing(const std::string& userId = kPlayer) const {
        Json::Value params(Json::arrayValue);
        params.append(userId);
        params.append(kRoundId);
        params.append(Json::Value());
        return server_.call(kWinners, params)["result"]["data"];
    }

    // Records the four notifications in the order they arrive, each as its name, a colon and its
    // payload where it has one.
    testing_support::NotificationLog heard_{
        {TournamentsManager::kJoinNotification, TournamentsManager::kUpdateNotification,
         TournamentsManager::kWinnersNotification, TournamentsManager::kLobbyNotification}};
};

// Cuts each entry at its first colon, so "name:[]" becomes "name". An entry without a colon stays
// whole, because find then gives npos and substr takes everything.
std::vector<std::string> namesOf(const std::vector<std::string>& entries) {
    std::vector<std::string> names;
    for (const std::string& entry : entries) names.push_back(entry.substr(0, entry.find(':')));
    return names;
}

TEST_F(TournamentsManagerTest, JoiningTheRunningRoundAnnouncesItsBoard) {
    manager()->JoinTournament(kPlayer, 200);
    // The flag is up as soon as the join is asked, before any frame has run; the answer takes it
    // down again.
    EXPECT_TRUE(manager()->getIsLoadingWinners());
    settle();
    EXPECT_EQ(methodsSent(), std::vector<std::string>{kJoin});
    const Json::Value sent = server_.paramsOf(kJoin)[0];
    EXPECT_EQ(sent[0].asString(), kPlayer);
    EXPECT_EQ(sent[2].asString(), "seg_1");
    EXPECT_EQ(namesOf(heard_.entries()), std::vector<std::string>{TournamentsManager::kJoinNotification});
    EXPECT_TRUE(manager()->getTournamentStatus());
    EXPECT_TRUE(manager()->isInTournament());
    EXPECT_FALSE(manager()->getWinAdded());
    EXPECT_FALSE(manager()->getIsLoadingWinners());
    EXPECT_EQ(manager()->getTournamentId(), kRoundId);
    EXPECT_EQ(manager()->getTournamentEndTime(), kEnd);
    // 1190 s: the round's 1200 less the 10 that had gone by at the clock set in SetUp.
    EXPECT_EQ(manager()->getTournamentRemainingTime(), kEnd - (kStart + 10));
    EXPECT_EQ(manager()->getTournamentPrizePool(), "1000");
    EXPECT_EQ(manager()->getUserList()->count(), 3u);
    EXPECT_FALSE(manager()->getUserPos().empty());
}

// Runs one join per row with a scripted answer. Status "0" leads on to a request for the winners
// and announces those instead of the join; status "1" ends with the join's notification. The pool
// rows straddle the 1000 set beforehand: 500, 999 and 1000 leave it alone, 1001 replaces it.
TEST_F(TournamentsManagerTest, ScriptedRepliesLeadToTheirRequestsAndNotifications) {
    const struct Case {
        const char* name;
        std::string joinResult;
        std::string winnersResult;  // empty: the server's own
        std::vector<std::string> sent;
        std::vector<std::string> heard;
        std::string pool;
        // Expected position, empty where the row does not check it. The last row's answer names no
        // place for the player, and the position then reads "100".
        std::string place;
    } cases[] = {
        {"a round not running",
         R"({"status": "0", "tournamentId": ")" + kRoundId + R"("})",
         "",
         {kJoin, kWinners},
         {TournamentsManager::kWinnersNotification},
         "1000",
         ""},
        {"pool 500",
         R"({"status": "1", "tournamentId": "t", "data": {"pricePool": "500"}})",
         "",
         {kJoin},
         {TournamentsManager::kJoinNotification},
         "1000",
         ""},
        {"pool 999",
         R"({"status": "1", "tournamentId": "t", "data": {"pricePool": "999"}})",
         "",
         {kJoin},
         {TournamentsManager::kJoinNotification},
         "1000",
         ""},
        {"pool 1000",
         R"({"status": "1", "tournamentId": "t", "data": {"pricePool": "1000"}})",
         "",
         {kJoin},
         {TournamentsManager::kJoinNotification},
         "1000",
         ""},
        {"pool 1001",
         R"({"status": "1", "tournamentId": "t", "data": {"pricePool": "1001"}})",
         "",
         {kJoin},
         {TournamentsManager::kJoinNotification},
         "1001",
         ""},
        {"winners without a place",
         R"({"status": "0", "tournamentId": "t"})",
         R"({"tournamentRemainingTime": "99", "data": {"currentUser": {"coins": "5"}, "winners": []}})",
         {kJoin, kWinners},
         {TournamentsManager::kWinnersNotification},
         "1000",
         "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager()->Reset();
        // Set after Reset() and before the join, so that each row starts from the same pool
        // whatever the row before it left.
        manager()->setTournamentPrizePool("1000");
        server_.clearRequests();
        heard_.clear();
        script(kJoin, c.joinResult);
        if (!c.winnersResult.empty())
            script(kWinners, c.winnersResult);
        manager()->JoinTournament(kPlayer, 0);
        settle();
        EXPECT_EQ(methodsSent(), c.sent);
        EXPECT_EQ(namesOf(heard_.entries()), c.heard);
        EXPECT_EQ(manager()->getTournamentPrizePool(), c.pool);
        if (!c.place.empty()) {
            EXPECT_EQ(manager()->getUserPos(), c.place);
        }
        // A script that a row did not use up would otherwise answer the next row's request.
        server_.clearFaults();
    }
}

TEST_F(TournamentsManagerTest, AnUpdateKeepsThePoolUnlessItIsAbove1000) {
    manager()->JoinTournament(kPlayer, 0);
    settle();
    // A value other than 1000, so the check can tell keeping the current pool from falling back to
    // 1000. The reply's 800 is not above 1000 and is dropped, while the place in the same reply is
    // taken.
    manager()->setTournamentPrizePool("1500");
    script(kUpdate,
           R"({"status": "1", "data": {"pricePool": "800", "currentUserPosition": {"place": "4"}}})");
    manager()->UpdateTournamentData(kPlayer, "10", "20");
    settle();
    EXPECT_EQ(manager()->getTournamentPrizePool(), "1500");
    EXPECT_EQ(manager()->getUserPos(), "4");
    EXPECT_EQ(heard_.count(TournamentsManager::kUpdateNotification + std::string(":[]")), 1);
}

TEST_F(TournamentsManagerTest, OfflineAJoinWaitsForTheNetworkToComeBack) {
    desktop::DesktopDeviceUtils::setConnected(false);
    manager()->JoinTournament(kPlayer, 0);
    pumpFor(50);
    EXPECT_TRUE(methodsSent().empty());
    // The join is not lost: the manager remembers which request failed for want of a network, and
    // goes back to kNone once it has been sent.
    EXPECT_EQ(manager()->getOfflineFailure(), TournamentsManager::kJoin);
    // Connected before the notice is posted, so the join that the notice sets off finds the
    // network there.
    desktop::DesktopDeviceUtils::setConnected(true);
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        kestrane::KENetworkEvents::NetworkConnectionGain());
    settle();
    EXPECT_EQ(methodsSent(), std::vector<std::string>{kJoin});
    EXPECT_EQ(manager()->getOfflineFailure(), TournamentsManager::kNone);
    EXPECT_TRUE(manager()->getTournamentStatus());
}

TEST_F(TournamentsManagerTest, TheLobbySummaryAndTheExitSendNothingWhenTheyMayNot) {
    // Leaving without a running round.
    manager()->ExitUser();
    // The summary while a request is out, then while in a round.
    manager()->JoinTournament(kPlayer, 0);
    manager()->GetLobbyData();
    settle();
    manager()->GetLobbyData();
    pumpFor(50);
    // One request for four calls: the early exit, the summary asked during the join and the
    // summary asked inside the round sent nothing.
    EXPECT_EQ(methodsSent(), std::vector<std::string>{kJoin});

    // Leaving the round asks for the summary afterwards.
    manager()->ExitUser();
    // Waits for the summary itself and not for an idle manager, since the exit's answer has to
    // come first and sets off the second request.
    pumpUntil([] { return manager()->getTournamentLobbyStatus() != 0; }, "the summary after leaving");
    EXPECT_EQ(methodsSent(), (std::vector<std::string>{kJoin, kExit, kLobby}));
    EXPECT_EQ(manager()->getTournamentLobbyStatus(), 1);
    EXPECT_EQ(manager()->getTournamentEndTime(), kEnd);
    EXPECT_FALSE(manager()->isInTournament());
    EXPECT_EQ(manager()->getUserList()->count(), 0u);
}

TEST_F(TournamentsManagerTest, SpinsWhileAnUpdateIsOutAreSentOnceWithTheLatestTotal) {
    manager()->JoinTournament(kPlayer, 0);
    settle();
    Json::Value slow(Json::objectValue);
    slow["delayMs"] = 400;
    server_.addFault(kUpdate, "delay", 1, slow);
    manager()->UpdateTournamentData(kPlayer, "100", "3000");
    // The later spins must fall while the first update is held at the server, so the test goes on
    // only when the server has seen it.
    pumpUntil([this] { return server_.requests(kUpdate).size() == 1; }, "the first update out");
    manager()->UpdateTournamentData(kPlayer, "700", "3000");
    manager()->UpdateTournamentData(kPlayer, "900", "3000");
    pumpUntil([this] { return server_.requests(kUpdate).size() == 2; }, "the follow-up update");
    settle();
    const Json::Value params = server_.paramsOf(kUpdate);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[1][2].asString(), "900");
    // The two spins made meanwhile travel together: the bets add up, 3000 + 3000 = 6000, while the
    // coins are a running total of which the last value, 900, replaces the 700.
    EXPECT_EQ(params[1][3].asString(), "6000");
    const Json::Value table = standing();
    EXPECT_EQ(table["currentUser"]["coins"].asString(), "900");
    EXPECT_EQ(table["pricePool"].asString(), "1900");  // 1000 + 9000 / 10
    // Further frames to show that no third update follows once the waiting spins have gone.
    pumpFor(100);
    EXPECT_EQ(server_.requests(kUpdate).size(), 2u);
}

TEST_F(TournamentsManagerTest, AFailedUpdateIsResentAsItWasAfterASecondThenTwo) {
    manager()->JoinTournament(kPlayer, 0);
    settle();
    server_.addFault(kUpdate, "drop", 2);
    manager()->UpdateTournamentData(kPlayer, "400", "1000");
    settle();
    // The first attempt is lost and the manager is idle again, with the resend waiting for 1 s.
    EXPECT_DOUBLE_EQ(manager()->retryDelay(), 1.0);
    // Moves both clocks a second at a time and lets the worker pass once at each. The first resend
    // goes after 1 s and is dropped too; the next waits 2 s, so three requests are out within the
    // four seconds.
    for (int second = 1; second <= 4; ++second) {
        at(kStart + 10 + second);
        lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
        settle();
    }
    const Json::Value params = server_.paramsOf(kUpdate);
    ASSERT_EQ(params.size(), 3u);
    for (const Json::Value& sent : params) {
        EXPECT_EQ(sent[2].asString(), "400");
        EXPECT_EQ(sent[3].asString(), "1000");
    }
    // 1000 + 1000 / 10: the bets count once although they were sent three times.
    EXPECT_EQ(standing()["pricePool"].asString(), "1100");
    EXPECT_EQ(manager()->retryDelay(), 0.0);
}

TEST_F(TournamentsManagerTest, AServerThatAlwaysErrorsIsAskedAtMostEightTimesInTenSeconds) {
    // More errors than the test can use up, so neither the join nor a winners request ever gets a
    // good answer.
    server_.addFault(kJoin, "error", 1000);
    server_.addFault(kWinners, "error", 1000);
    manager()->JoinTournament(kPlayer, 0);
    // Ten seconds of frames at 60 a second, the timers' worker passing every tenth of a second.
    for (int frame = 0; frame < 600; ++frame) {
        // Frame 599 stands at 9983 ms, so the loop covers just under ten seconds of game time
        // while it takes little more than one second of real time.
        engine::Clock::setFixedMilliseconds((kStart + 10) * 1000 + frame * 1000 / 60);
        if (frame % 6 == 0)
            lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
        deliver();
        engine::AutoreleasePool::instance().drain();
        // The clock above is fixed, but the server answers in real time; the short sleep gives its
        // replies a chance to arrive between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    settle();
    const size_t sent = server_.requests(kJoin).size();
    // At least three shows that the join goes on being retried; at most eight shows that it waits
    // between attempts, as the worker passed 100 times.
    EXPECT_GE(sent, 3u);
    EXPECT_LE(sent, 8u);
    EXPECT_TRUE(manager()->getIsLoadingWinners());
}

}  // namespace
