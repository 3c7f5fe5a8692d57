#pragma once

#include <json/json.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "server/core/DataFolder.h"
#include "server/core/JsonRpc.h"
#include "server/core/PlayerStore.h"
#include "server/core/ServerClock.h"

namespace server {

// The progressive jackpot's four tiers: "JackpotBonus.updateJackpot" (no parameters),
// "JackpotBonus.resetJackpot" (tier id) and "JackpotBonus.setJackpot" (player id, tier id, amount,
// first name). Tier n follows row n - 1 of the "progressiveJackpot" sheet, whose "id" names it;
// every reply carries "tier1" to "tier4", each with its pot's start time, its last winner and that
// win's coins and time. A tier left growing for its row's "timeLimit" seconds is won by a
// "botUsers" row for "botWinpercent" percent of the pot, judged at every call from the server
// clock. The first call starts the pots; the tiers are kept in the state folder's file, so a restart keeps
// the pots.
class JackpotMethods {
public:
    static constexpr const char* kStateFile = "jackpots.json";
    static constexpr int kTiers = 4;
    // How long after a reset its hitter may claim a share, and the client's lead on the pot.
    static constexpr std::int64_t kClaimSeconds = 600;
    static constexpr std::int64_t kGraceSeconds = 60;
    // The shortest time between two hits of one tier by one player.
    static constexpr std::int64_t kPlayerHitSeconds = 3600;

    JackpotMethods(const DataFolder& data, const ServerClock& clock, std::string stateDir);

    bool has(const std::string& method) const;
    // A reset (a hit) needs a proven caller, and a claim the caller whose hit reset the pot.
    Json::Value call(const std::string& method, const RpcParams& params,
                     const std::optional<ProvenCaller>& caller);

private:
    struct Tier {
        std::int64_t startTime = 0;
        std::string firstName;
        std::string userId;
        std::int64_t coins = 0;
        std::int64_t winTime = 0;
        // The last reset: when, the pot it ended, and whether its share was claimed.
        std::int64_t resetTime = 0;
        std::int64_t resetPot = 0;
        bool claimed = true;
        // The game id whose hit made the last reset.
        std::string hitBy;
    };

    // The tier whose sheet row has this id; -1 for none.
    int tierOf(const std::string& id) const;
    const Json::Value& row(int tier) const;
    std::int64_t potAt(int tier, std::int64_t now) const;
    // Bots take the pots that have grown past their time limit.
    void settleBots(std::int64_t now);
    Json::Value reply() const;
    void load();
    void save() const;

    const DataFolder& data_;
    const ServerClock& clock_;
    std::string statePath_;
    std::mutex lock_;
    std::array<Tier, kTiers> tiers_;
    bool started_ = false;
};

}  // namespace server
