#pragma once

#include <json/json.h>

#include <string>

#include "server/core/DataFolder.h"
#include "server/core/JsonRpc.h"
#include "server/core/ServerClock.h"
#include "server/core/TournamentRounds.h"
#include "server/core/TournamentStore.h"

namespace server {

// The tournament methods ("Tournaments.*"): joining the running round of the player's segment,
// reporting spins, the winners of a round that is over, leaving, and the lobby's summary. Rounds run
// by the server clock (TournamentRounds); players and bots are ranked by their round's coins won,
// and a round's pool is 1000 plus a tenth of what its players bet.
class TournamentMethods {
public:
    TournamentMethods(TournamentStore& store, const DataFolder& data, const ServerClock& clock);

    bool has(const std::string& method) const;
    Json::Value call(const std::string& method, const RpcParams& params) const;

    static constexpr std::int64_t kBasePool = 1000;
    // The bounds of a report: a spin every kSecondsPerSpin at the segment's "maxBet" at most (and
    // kSpinsAtJoin spins' worth at once), each paying at most kMaxPayPerBet times its bet, the
    // largest pay of the machines.
    static constexpr std::int64_t kSecondsPerSpin = 1;
    static constexpr std::int64_t kSpinsAtJoin = 50;
    static constexpr std::int64_t kMaxPayPerBet = 10000;
    // The leader board's rows in a reply.
    static constexpr size_t kListedRows = 3;

private:
    struct Standing {
        std::string userId;
        std::string name;
        std::int64_t coins = 0;
        std::int64_t joinedAt = 0;
    };

    Json::Value join(const RpcParams& params) const;
    Json::Value update(const RpcParams& params) const;
    Json::Value winners(const RpcParams& params) const;
    Json::Value exitUser(const RpcParams& params) const;
    Json::Value lobbyData(const RpcParams& params) const;

    TournamentRounds roundsOf(const std::string& segment) const;
    // The round a tournament id names, in whichever segment it is of.
    std::optional<std::pair<TournamentRounds, TournamentRounds::Round>> roundOf(const std::string& id) const;
    // Players and bots by coins (most first), ties by who was in first, then by id; bots' coins as of
    // `at`.
    std::vector<Standing> standings(const TournamentRounds& rounds, const TournamentRounds::Round& round,
                                    std::int64_t at) const;
    std::string pool(const TournamentRounds::Round& round) const;
    // {"lastPosition" or "winners": the first rows, the player's place and coins under `own`,
    // "pricePool"}.
    Json::Value board(const std::vector<Standing>& table, const std::string& userId, const char* listName,
                      const char* ownName, const TournamentRounds::Round& round) const;

    TournamentStore& store_;
    const DataFolder& data_;
    const ServerClock& clock_;
};

}  // namespace server
