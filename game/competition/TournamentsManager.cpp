/*
 * Keeps the player's tournament state in step with the server through a chain of requests and
 * replies. A join or update reply whose status is not "1" leads on to the winners request, and a
 * confirmed exit leads on to the lobby's summary. The requests share requestInFlight_, so a reply
 * handler must clear it before it starts the next one. A failed join, update or winners request is
 * either noted in offlineFailure_, when the network is gone, or handed to RetryLater. Replies are
 * copied into the members first and announced afterwards, so observers read the new state.
 */
#include "game/competition/TournamentsManager.h"

#include <algorithm>
#include <ctime>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Timers/LMRTimer.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "game/competition/TournamentTexts.h"
#include "game/state/GameData.h"
#include "game/state/User.h"
#include "studio/services/common/CallWatcher.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {
namespace {

// Built on first use, so it is ready however early the first call comes.
kestrane::CallWatcher& CallsWatcher() {
    static kestrane::CallWatcher watcher;
    return watcher;
}

constexpr const char* kTag = "TournamentsManager";
constexpr const char* kSocialPrefix = "glh_";
// The pool assumed when a join or lobby reply has none or a smaller one, and after the player has
// left.
constexpr long long kPoolFloor = 1000;

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

bool online() {
    return kestrane::KEGenericUtils::GetInstance()->IsConnectedToNetwork();
}

double serverNow() {
    return kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
}

// A reply without the list gives an empty one, so observers are handed an array and not null.
engine::Array* listOr(engine::Array* list) {
    return list ? list : engine::Array::create();
}

}  // namespace

TournamentsManager* TournamentsManager::GetInstance() {
    // Held by pointer, so no destructor runs when the process ends.
    static TournamentsManager* manager = new TournamentsManager();
    return manager;
}

TournamentsManager::TournamentsManager() {
    // Each new array starts with one reference, which the retaining setters give up when they
    // replace the list.
    userList_ = new engine::Array();
    winnerList_ = new engine::Array();
}

TournamentsManager::~TournamentsManager() {
    CancelRetry();
    StopObservingNetwork();
    setUserList(nullptr);
    setWinnerList(nullptr);
}

void TournamentsManager::Reset() {
    CancelRetry();
    StopObservingNetwork();
    userId_.clear();
    offlineFailure_ = kNone;
    pendingCoinsWon_.clear();
    pendingCoinsBet_ = 0;
    betInFlight_ = 0;
    coinsWonSent_ = true;
    requestInFlight_ = false;
    inTournament_ = false;
    tournamentId_.clear();
    userPos_.clear();
    userCoins_.clear();
    remainingTime_ = 0;
    startTime_ = 0;
    endTime_ = 0;
    status_ = false;
    prizePool_ = "0";
    setUserList(engine::Array::create());
    setWinnerList(engine::Array::create());
    connectionLost_ = false;
    loadingWinners_ = false;
    winAdded_ = true;
    lobbyStatus_ = 0;
    retryDelay_ = kFirstRetrySeconds;
}

void TournamentsManager::ObserveNetwork() {
    // JoinTournament comes here on each call, retries included; the flag keeps one registration
    // for each notification.
    if (observingNetwork_) {
        return;
    }
    observingNetwork_ = true;
    centre()->addObserver(this, &TournamentsManager::ConnectionLostObserver,
                          kestrane::KENetworkEvents::NetworkConnectionLost());
    centre()->addObserver(this, &TournamentsManager::ConnectionGainedObserver,
                          kestrane::KENetworkEvents::NetworkConnectionGain());
}

void TournamentsManager::StopObservingNetwork() {
    observingNetwork_ = false;
    centre()->removeObserver(this, kestrane::KENetworkEvents::NetworkConnectionLost());
    centre()->removeObserver(this, kestrane::KENetworkEvents::NetworkConnectionGain());
}

// Join.

void TournamentsManager::SetCallWatcherForTesting(kestrane::CallWatcher::Function watcher) {
    CallsWatcher().Set(std::move(watcher));
}

void TournamentsManager::JoinTournament(const std::string& userId, int defaultBet) {
    CallsWatcher().Notify(
        [&] { return "TournamentsManager::JoinTournament " + userId + " " + std::to_string(defaultBet); });
    userId_ = userId;
    std::string name = "Guest";
    User* user = User::GetInstance();
    // Other ids, and a game without a user yet, play under the name "Guest".
    if (userId.find(kSocialPrefix) != std::string::npos && user != nullptr) {
        name = user->getFirstName();
    }
    const std::string segment = GameData::GetInstance()->GetUserTournamentSegment();
    if (online() && !requestInFlight_) {
        CancelRetry();
        loadingWinners_ = true;
        requestInFlight_ = true;
        connectionLost_ = false;
        lumora::JSONRPCClient::CallServerMethodWithParams(
            this, &TournamentsManager::TournamentJoinSuccess, this, &TournamentsManager::TournamentJoinFailed,
            "Tournaments.joinTournament", userId_.c_str(), name.c_str(), segment.c_str(),
            lumora::JSONRPCClient::kEndOfParams);
    } else {
        // Also reached while online, when another request is out. The join is then only noted, and
        // GetLobbyDataSuccess starts it once the lobby's reply is in.
        offlineFailure_ = kJoin;
    }
    // Registered even when nothing was sent, since the network's return is what starts a join
    // noted offline.
    ObserveNetwork();
}

void TournamentsManager::TournamentJoinSuccess(engine::Object* object) {
    const auto* result = dynamic_cast<const engine::Dictionary*>(object);
    offlineFailure_ = kNone;
    retryDelay_ = kFirstRetrySeconds;
    tournamentId_ = TournamentTexts::textIn(result, "tournamentId");
    const std::string status = TournamentTexts::textIn(result, "status");
    engine::log(engine::LogPriority::Debug, kTag, "status is :%s", status.c_str());
    // Compared as text, so a reply with no status counts as no running round.
    status_ = status == "1";
    loadingWinners_ = false;
    // Must be cleared before the winners are asked for below, as GetTournamentWinners returns
    // early while a request is out.
    requestInFlight_ = false;
    if (!status_) {
        GetTournamentWinners(userId_);
        return;
    }
    winAdded_ = false;
    inTournament_ = true;
    // A new round: nothing of the last one is still to be reported.
    pendingCoinsWon_.clear();
    pendingCoinsBet_ = 0;
    coinsWonSent_ = true;
    const engine::Dictionary* data = TournamentTexts::dictionaryIn(result, "data");
    const engine::Dictionary* own = TournamentTexts::dictionaryIn(data, "currentUserPosition");
    userPos_ = TournamentTexts::textIn(own, "place");
    userCoins_ = TournamentTexts::textIn(own, "coins");
    // Despite the key's name the value is used as a moment in server time. With an end of
    // 1,000,600 and a server clock of 1,000,000 the remaining time is 600 seconds; once the end
    // has passed it is negative.
    endTime_ = static_cast<long>(TournamentTexts::numberIn(result, "tournamentRemainingTime"));
    remainingTime_ = static_cast<long>(static_cast<double>(endTime_) - serverNow());
    // The device's clock when the reply came, not the server's start of the round.
    startTime_ = static_cast<double>(engine::Clock::nowSeconds());
    setUserList(listOr(TournamentTexts::arrayIn(data, "lastPosition")));
    const std::string pool = TournamentTexts::textIn(data, "pricePool");
    // "850" becomes "1000", while "1200" is kept as the server wrote it.
    prizePool_ = kestrane::leadingLongLong(pool) < kPoolFloor ? std::to_string(kPoolFloor) : pool;
    centre()->postNotification(kJoinNotification, userList_);
}

void TournamentsManager::TournamentJoinFailed(engine::Object*) {
    requestInFlight_ = false;
    // With no network a timer would be pointless, so the join waits for ConnectionGainedObserver.
    if (!online()) {
        offlineFailure_ = kJoin;
    } else {
        RetryLater(kJoin);
    }
}

// Spins.

void TournamentsManager::UpdateTournamentData(const std::string& userId, const std::string& coinsWon,
                                              const std::string& coinsBet) {
    userId_ = userId;
    // The total replaces the last one and the bets add up. Reports of 500 won with 50 bet, then
    // 800 won with 100 bet, leave 800 and 150 pending.
    pendingCoinsWon_ = coinsWon;
    coinsWonSent_ = false;
    pendingCoinsBet_ += kestrane::leadingLongLong(coinsBet);
    // The figures are already stored, and TournamentUpdateSuccess sends what is left over once the
    // current update is confirmed.
    if (requestInFlight_) {
        return;
    }
    SendUpdate();
}

void TournamentsManager::SendUpdate() {
    if (!online()) {
        // The pending figures stay, so the next report made online carries them too.
        offlineFailure_ = kUpdate;
        return;
    }
    CancelRetry();
    connectionLost_ = false;
    requestInFlight_ = true;
    // The amount is fixed here because pendingCoinsBet_ may grow before the reply. If 150 goes out
    // and 50 is bet meanwhile, 200 is pending; the confirmation takes off 150 and leaves 50.
    betInFlight_ = pendingCoinsBet_;
    const std::string won = pendingCoinsWon_.empty() ? "0" : pendingCoinsWon_;
    const std::string bet = std::to_string(betInFlight_);
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &TournamentsManager::TournamentUpdateSuccess, this, &TournamentsManager::TournamentUpdateFailed,
        "Tournaments.updateTournamentData", userId_.c_str(), tournamentId_.c_str(), won.c_str(), bet.c_str(),
        lumora::JSONRPCClient::kEndOfParams);
    sentCoinsWon_ = pendingCoinsWon_;
}

void TournamentsManager::TournamentUpdateSuccess(engine::Object* object) {
    const auto* result = dynamic_cast<const engine::Dictionary*>(object);
    requestInFlight_ = false;
    retryDelay_ = kFirstRetrySeconds;
    // What this update carried is counted; bets and a newer total that came meanwhile are not.
    pendingCoinsBet_ -= betInFlight_;
    betInFlight_ = 0;
    // A different total means a spin was reported after sending, so the newer one still has to go
    // out.
    if (sentCoinsWon_ == pendingCoinsWon_) {
        coinsWonSent_ = true;
    }
    offlineFailure_ = kNone;
    status_ = TournamentTexts::textIn(result, "status") == "1";
    if (!status_) {
        GetTournamentWinners(userId_);
        return;
    }
    const engine::Dictionary* data = TournamentTexts::dictionaryIn(result, "data");
    const engine::Dictionary* own = TournamentTexts::dictionaryIn(data, "currentUserPosition");
    userPos_ = TournamentTexts::textIn(own, "place");
    userCoins_ = TournamentTexts::textIn(own, "coins");
    const std::string pool = TournamentTexts::textIn(data, "pricePool");
    // Unlike in a join, a missing or small pool leaves the last known one standing instead of
    // falling back to the floor.
    if (kestrane::leadingLongLong(pool) > kPoolFloor) {
        prizePool_ = pool;
    }
    setUserList(listOr(TournamentTexts::arrayIn(data, "lastPosition")));
    centre()->postNotification(kUpdateNotification, userList_);
    // Repeats after each confirmation until no bet is left and the latest total has been sent.
    if (pendingCoinsBet_ != 0 || !coinsWonSent_) {
        SendUpdate();
    }
}

void TournamentsManager::TournamentUpdateFailed(engine::Object*) {
    requestInFlight_ = false;
    // Nothing is taken off pendingCoinsBet_, so the next attempt carries these bets again along
    // with newer ones.
    betInFlight_ = 0;
    if (!online()) {
        offlineFailure_ = kUpdate;
    } else {
        RetryLater(kUpdate);
    }
}

// Winners.

void TournamentsManager::GetTournamentWinners(const std::string& userId) {
    userId_ = userId;
    // Spins not reported yet belong to the round that has ended.
    pendingCoinsWon_.clear();
    pendingCoinsBet_ = 0;
    coinsWonSent_ = true;
    if (requestInFlight_) {
        return;
    }
    if (!online()) {
        offlineFailure_ = kWinners;
        return;
    }
    CancelRetry();
    loadingWinners_ = true;
    requestInFlight_ = true;
    connectionLost_ = false;
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &TournamentsManager::GetTournamentWinnersSuccess, this,
        &TournamentsManager::GetTournamentWinnersFailed, "Tournaments.getTournamentWinners", userId_.c_str(),
        tournamentId_.c_str(), lumora::JSONRPCClient::kEndOfParams);
}

void TournamentsManager::GetTournamentWinnersSuccess(engine::Object* object) {
    const auto* result = dynamic_cast<const engine::Dictionary*>(object);
    inTournament_ = false;
    loadingWinners_ = false;
    requestInFlight_ = false;
    offlineFailure_ = kNone;
    retryDelay_ = kFirstRetrySeconds;
    if (tournamentId_.empty()) {
        JoinTournament(userId_, 0);
        return;
    }
    const engine::Dictionary* data = TournamentTexts::dictionaryIn(result, "data");
    const engine::Dictionary* own = TournamentTexts::dictionaryIn(data, "currentUser");
    userPos_ = TournamentTexts::textIn(own, "place");
    // A player without a place in the reply is put at 100, well outside the three prize places.
    if (userPos_.empty()) {
        userPos_ = "100";
    }
    userCoins_ = TournamentTexts::textIn(own, "coins");
    setWinnerList(listOr(TournamentTexts::arrayIn(data, "winners")));
    endTime_ = static_cast<long>(TournamentTexts::numberIn(result, "tournamentRemainingTime"));
    remainingTime_ = static_cast<long>(static_cast<double>(endTime_) - serverNow());
    startTime_ = static_cast<double>(engine::Clock::nowSeconds());
    const std::string pool = TournamentTexts::textIn(data, "pricePool");
    if (kestrane::leadingLongLong(pool) > kPoolFloor) {
        prizePool_ = pool;
    }
    // The round is over, so a later ExitUser has nothing to leave and returns at once.
    status_ = false;
    centre()->postNotification(kWinnersNotification, winnerList_);
}

void TournamentsManager::GetTournamentWinnersFailed(engine::Object*) {
    loadingWinners_ = false;
    requestInFlight_ = false;
    if (!online()) {
        offlineFailure_ = kWinners;
    } else {
        RetryLater(kWinners);
    }
}

// Leaving.

void TournamentsManager::ExitUser() {
    CallsWatcher().Notify([] { return std::string("TournamentsManager::ExitUser"); });
    if (!status_) {
        return;
    }
    // After this neither the network's return nor a waiting retry can put the player back into a
    // round being left. The next JoinTournament registers again.
    StopObservingNetwork();
    CancelRetry();
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &TournamentsManager::ExitUserSuccess, this, &TournamentsManager::ExitUserFailed,
        "Tournaments.exitUser", userId_.c_str(), tournamentId_.c_str(), lumora::JSONRPCClient::kEndOfParams);
}

void TournamentsManager::ExitUserSuccess(engine::Object*) {
    // This and requestInFlight_ must be false before GetLobbyData below, which otherwise returns
    // without asking.
    inTournament_ = false;
    status_ = false;
    // A join still noted here would be started by the lobby's reply and bring the player straight
    // back.
    offlineFailure_ = kNone;
    connectionLost_ = false;
    requestInFlight_ = false;
    loadingWinners_ = false;
    prizePool_ = std::to_string(kPoolFloor);
    pendingCoinsWon_.clear();
    pendingCoinsBet_ = 0;
    betInFlight_ = 0;
    coinsWonSent_ = true;
    setUserList(engine::Array::create());
    GetLobbyData();
}

void TournamentsManager::ExitUserFailed(engine::Object*) {}

// The lobby's summary.

void TournamentsManager::GetLobbyData() {
    CallsWatcher().Notify([] { return std::string("TournamentsManager::GetLobbyData"); });
    // While a round is joined its own replies keep the state; a lobby reply would overwrite the
    // pool and the times.
    if (requestInFlight_ || inTournament_) {
        return;
    }
    requestInFlight_ = true;
    // Taken from the user data and not from userId_, which is empty until a first join.
    const std::string userId = kestrane::KEUserDataManager::GetInstance()->GetUserIdWithPrefix();
    const std::string segment = GameData::GetInstance()->GetUserTournamentSegment();
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &TournamentsManager::GetLobbyDataSuccess, this, &TournamentsManager::GetLobbyDataFailed,
        "Tournaments.getLobbyData", userId.c_str(), segment.c_str(), lumora::JSONRPCClient::kEndOfParams);
}

void TournamentsManager::GetLobbyDataSuccess(engine::Object* object) {
    const auto* result = dynamic_cast<const engine::Dictionary*>(object);
    // 1 stands for a reply without winners, which brings an end time; 2 for one with a winners
    // list, even an empty one, which brings a start time. With 1 the winner list keeps its earlier
    // content, so readers must look at the status first.
    lobbyStatus_ = 1;
    requestInFlight_ = false;
    const engine::Dictionary* data = TournamentTexts::dictionaryIn(result, "data");
    if (engine::Array* winners = TournamentTexts::arrayIn(data, "winners")) {
        setWinnerList(winners);
        lobbyStatus_ = 2;
        startTime_ = static_cast<double>(TournamentTexts::numberIn(data, "startTime"));
    } else {
        endTime_ = static_cast<long>(TournamentTexts::numberIn(data, "endTime"));
    }
    prizePool_ = std::to_string(kPoolFloor);
    const std::string pool = TournamentTexts::textIn(data, "pricePool");
    if (kestrane::leadingLongLong(pool) > kPoolFloor) {
        prizePool_ = pool;
    }
    centre()->postNotification(kLobbyNotification, winnerList_);
    // Not a network event: this starts a join or winners request that was noted while the lobby
    // request was out or the network was gone.
    ConnectionGainedObserver(nullptr);
}

void TournamentsManager::GetLobbyDataFailed(engine::Object*) {
    // No retry is set; the summary is asked for again at the next GetLobbyData.
    requestInFlight_ = false;
}

void TournamentsManager::PostLobbyDataNotification() {
    centre()->postNotification(kLobbyNotification, winnerList_);
}

// The network.

void TournamentsManager::ConnectionLostObserver(engine::Object*) {
    connectionLost_ = true;
}

void TournamentsManager::ConnectionGainedObserver(engine::Object*) {
    connectionLost_ = false;
    // Winners missed offline also go through a join, as its reply tells whether a round is running
    // or the winners are due.
    if (offlineFailure_ == kJoin || offlineFailure_ == kWinners) {
        JoinTournament(userId_, 0);
    }
}

// Retries of a request that failed with the network there.

void TournamentsManager::RetryLater(OfflineFailure what) {
    // Leaves a single timer at a time. It also resets retryKind_, so the new kind is set after it.
    CancelRetry();
    retryKind_ = what;
    retryTimer_ = lumora::LMRTimer::setTimerWithDurationInMainThread(retryDelay_, this,
                                                                     &TournamentsManager::Retry, false);
    // Our own reference keeps the pointer valid until CancelRetry releases it.
    retryTimer_->retain();
    engine::log(engine::LogPriority::Debug, kTag, "request %d failed, trying again in %.0f s",
                static_cast<int>(what), retryDelay_);
}

void TournamentsManager::Retry() {
    // Copied first, because CancelRetry sets retryKind_ back to kNone.
    const OfflineFailure what = retryKind_;
    CancelRetry();
    // The waits run 1, 2, 4, 8, 16, 32 and then 60 seconds, since 64 is cut to the limit. A
    // successful join, update or winners reply starts again at 1.
    retryDelay_ = std::min(retryDelay_ * 2, kLastRetrySeconds);
    switch (what) {
        case kJoin:
            JoinTournament(userId_, 0);
            break;
        case kUpdate:
            // SendUpdate does not look at the flag itself, whereas JoinTournament and
            // GetTournamentWinners do.
            if (!requestInFlight_) {
                SendUpdate();
            }
            break;
        case kWinners:
            GetTournamentWinners(userId_);
            break;
        default:
            break;
    }
}

// Harmless to repeat when no timer is set. The delay is left alone, so that sending a retry, which
// comes through here, does not undo the doubling.
void TournamentsManager::CancelRetry() {
    retryKind_ = kNone;
    if (retryTimer_) {
        retryTimer_->invalidate();
        retryTimer_->release();
        retryTimer_ = nullptr;
    }
}

}  // namespace oxb
