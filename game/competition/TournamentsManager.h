#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Object.h"
#include "studio/services/common/CallWatcher.h"

namespace lumora {
class LMRTimer;
}

namespace oxb {

// The game's one client of the server's tournament methods: it joins the player to the running
// round, reports spins, fetches the winners when a round ends, leaves the round and fetches the
// lobby's summary. It keeps the round's state for the leader board and the lobby tile, and announces
// every reply by a notification on the next frame. At most one of the join, update, winners and
// lobby requests is out at a time. GL thread.
//
// Spins are never lost or counted twice: the manager keeps the latest coins-won total (the board
// reports the round's running total) and the bets not yet confirmed; a confirmation takes off the
// bets it carried, and whatever came in meanwhile goes out at once. A join, update or winners
// request that fails while the network is there is tried again after 1 s, doubling up to 60 s; one
// that cannot go for want of network waits for the network to come back.
class TournamentsManager : public engine::Object {
public:
    static constexpr const char* kJoinNotification = "TournamentJoinSuccess";
    static constexpr const char* kUpdateNotification = "TournamentUpdateSuccess";
    static constexpr const char* kWinnersNotification = "TournamentWinnersSuccess";
    static constexpr const char* kLobbyNotification = "LobbyDataSuccess";

    // What a request that could not go, or failed, for want of network was.
    enum OfflineFailure { kNone = 0, kJoin = 1, kUpdate = 2, kWinners = 3 };

    static TournamentsManager* GetInstance();
    // The join, the leaving and the lobby's refresh as they are asked, answered or not (a refresh
    // under way or a round joined asks the server nothing), for the tests of when they are asked;
    // empty in play.
    static void SetCallWatcherForTesting(kestrane::CallWatcher::Function watcher);

    virtual std::string getUserPos() const { return userPos_; }
    virtual void setUserPos(const std::string& value) { userPos_ = value; }
    virtual std::string getUserCoins() const { return userCoins_; }
    virtual void setUserCoins(const std::string& value) { userCoins_ = value; }
    virtual long getTournamentRemainingTime() const { return remainingTime_; }
    virtual void setTournamentRemainingTime(long value) { remainingTime_ = value; }
    virtual double getTournamentStartTime() const { return startTime_; }
    virtual void setTournamentStartTime(double value) { startTime_ = value; }
    virtual long getTournamentEndTime() const { return endTime_; }
    virtual void setTournamentEndTime(long value) { endTime_ = value; }
    virtual bool getTournamentStatus() const { return status_; }
    virtual void setTournamentStatus(bool value) { status_ = value; }
    virtual std::string getTournamentPrizePool() const { return prizePool_; }
    virtual void setTournamentPrizePool(const std::string& value) { prizePool_ = value; }
    virtual engine::Array* getUserList() const { return userList_; }
    virtual void setUserList(engine::Array* list) { engine::assignRetained(userList_, list); }
    virtual engine::Array* getWinnerList() const { return winnerList_; }
    virtual void setWinnerList(engine::Array* list) { engine::assignRetained(winnerList_, list); }
    virtual bool getIsConnectionLost() const { return connectionLost_; }
    virtual void setIsConnectionLost(bool value) { connectionLost_ = value; }
    virtual bool getIsLoadingWinners() const { return loadingWinners_; }
    virtual void setIsLoadingWinners(bool value) { loadingWinners_ = value; }
    virtual bool getWinAdded() const { return winAdded_; }
    virtual void setWinAdded(bool value) { winAdded_ = value; }
    virtual int getTournamentLobbyStatus() const { return lobbyStatus_; }
    virtual void setTournamentLobbyStatus(int value) { lobbyStatus_ = value; }

    // The int is not used (the machine passes the default bet of the player's balance).
    void JoinTournament(const std::string& userId, int unused);
    // The round's coins won so far (a running total) and the coins bet since the last report.
    void UpdateTournamentData(const std::string& userId, const std::string& coinsWon,
                              const std::string& coinsBet);
    void GetTournamentWinners(const std::string& userId);
    void ExitUser();
    void GetLobbyData();
    // "LobbyDataSuccess" with the winner list at once, from what is held.
    void PostLobbyDataNotification();

    void ConnectionLostObserver(engine::Object* unused);
    void ConnectionGainedObserver(engine::Object* unused);

    void TournamentJoinSuccess(engine::Object* result);
    void TournamentJoinFailed(engine::Object* status);
    void TournamentUpdateSuccess(engine::Object* result);
    void TournamentUpdateFailed(engine::Object* status);
    void GetTournamentWinnersSuccess(engine::Object* result);
    void GetTournamentWinnersFailed(engine::Object* status);
    void ExitUserSuccess(engine::Object* result);
    void ExitUserFailed(engine::Object* status);
    void GetLobbyDataSuccess(engine::Object* result);
    void GetLobbyDataFailed(engine::Object* status);

    int getOfflineFailure() const { return offlineFailure_; }
    bool isRequestInFlight() const { return requestInFlight_; }
    bool isInTournament() const { return inTournament_; }
    const std::string& getTournamentId() const { return tournamentId_; }
    // The seconds the next retry waits; 0 while none is due.
    double retryDelay() const { return retryTimer_ ? retryDelay_ : 0.0; }

    // The state of a new process. Tests.
    void Reset();

    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kLastRetrySeconds = 60.0;

private:
    TournamentsManager();
    ~TournamentsManager() override;

    void SendUpdate();
    void RetryLater(OfflineFailure what);
    void Retry();
    void CancelRetry();
    void ObserveNetwork();
    void StopObservingNetwork();

    std::string userId_;
    int offlineFailure_ = kNone;
    std::string pendingCoinsWon_;
    std::int64_t pendingCoinsBet_ = 0;
    std::int64_t betInFlight_ = 0;
    std::string sentCoinsWon_;  // the total the update in flight carries
    bool coinsWonSent_ = true;  // the latest total has gone out in a confirmed update
    bool requestInFlight_ = false;
    bool inTournament_ = false;
    std::string tournamentId_;
    std::string userPos_;
    std::string userCoins_;
    long remainingTime_ = 0;
    double startTime_ = 0;
    long endTime_ = 0;
    bool status_ = false;
    std::string prizePool_ = "0";
    engine::Array* userList_ = nullptr;
    engine::Array* winnerList_ = nullptr;
    bool connectionLost_ = false;
    bool loadingWinners_ = false;
    bool winAdded_ = true;
    int lobbyStatus_ = 0;
    bool observingNetwork_ = false;
    lumora::LMRTimer* retryTimer_ = nullptr;
    OfflineFailure retryKind_ = kNone;
    double retryDelay_ = kFirstRetrySeconds;
};

}  // namespace oxb
