/*
 * Keeps growing jackpot pots and answers the calls that read, hit and claim them. No running pot
 * is stored: it is worked out from the tier's start time and its sheet row, so restarting a pot
 * means moving that time. A call takes the lock, starts the pots if no state was loaded, lets bots
 * take expired pots and then acts on its method. A player's win takes two calls: the reset records
 * the pot and who hit it, and the set, from the same caller, uses up that record to publish a
 * winner. Changes are saved before the reply is built.
 */
#include "server/core/JackpotMethods.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/core/NumberText.h"
#include "server/core/RecordOwners.h"

namespace server {

namespace {

constexpr const char* kUpdate = "JackpotBonus.updateJackpot";
constexpr const char* kReset = "JackpotBonus.resetJackpot";
constexpr const char* kSet = "JackpotBonus.setJackpot";
constexpr const char* kBotIdPrefix = "glh_";

// Reads a number from a sheet cell or the saved state. Fractions are cut toward zero (2.9 gives
// 2), text is parsed, and a missing field or any other kind counts as 0.
std::int64_t wholeOf(const Json::Value& value) {
    if (value.isIntegral()) {
        return value.asInt64();
    }
    if (value.isDouble()) {
        return static_cast<std::int64_t>(value.asDouble());
    }
    std::int64_t number = 0;
    return value.isString() && parseWholeNumber(value.asString(), number) ? number : 0;
}

// A stable pick from a tier and a time: the same bot wins the same pot on every server.
std::uint64_t mix(std::uint64_t x) {
    // Unsigned arithmetic wraps on overflow, which the mixing relies on. Changing a constant
    // changes which bot wins a given pot.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A missing parameter becomes an empty string, which tierOf and the winner's id check both refuse.
std::string textParam(const RpcParams& params, size_t index) {
    std::optional<std::string> text = params.text(index);
    return text ? *text : std::string();
}

}  // namespace

JackpotMethods::JackpotMethods(const DataFolder& data, const ServerClock& clock, std::string stateDir)
    : data_(data), clock_(clock), statePath_((std::filesystem::path(stateDir) / kStateFile).string()) {
    load();
}

bool JackpotMethods::has(const std::string& method) const {
    return method == kUpdate || method == kReset || method == kSet;
}

const Json::Value& JackpotMethods::row(int tier) const {
    // Stands in for a missing row, so its fields read as null and wholeOf turns them into 0. It is
    // static because a reference to it is returned.
    static const Json::Value none(Json::objectValue);
    const Json::Value& rows = data_.sheets()["progressiveJackpot"];
    return rows.isArray() && tier < static_cast<int>(rows.size()) ? rows[tier] : none;
}

int JackpotMethods::tierOf(const std::string& id) const {
    for (int tier = 0; tier < kTiers; ++tier) {
        const Json::Value& rowId = row(tier)["id"];
        // An id may be stored as a number, so it is compared as text. Null also converts to text,
        // as an empty string, and is ruled out. With duplicate ids the first row wins.
        if (!id.empty() && rowId.isConvertibleTo(Json::stringValue) && !rowId.isNull() &&
            rowId.asString() == id) {
            return tier;
        }
    }
    return -1;
}

std::int64_t JackpotMethods::potAt(int tier, std::int64_t now) const {
    const Json::Value& r = row(tier);
    // A start in the future grows nothing yet.
    const std::int64_t elapsed = std::max<std::int64_t>(0, now - tiers_[tier].startTime);
    // With a default prize of 1000 and 2 coins per second, a pot started 30 seconds ago holds
    // 1060.
    return wholeOf(r["defaultPrize"]) + elapsed * wholeOf(r["coinsPerSecond"]);
}

void JackpotMethods::settleBots(std::int64_t now) {
    const Json::Value& bots = data_.sheets()["botUsers"];
    bool changed = false;
    for (int index = 0; index < kTiers; ++index) {
        const Json::Value& r = row(index);
        const std::int64_t limit = wholeOf(r["timeLimit"]);
        Tier& tier = tiers_[index];
        // A limit of 0, as from a missing row, must be skipped before the division below; an empty
        // bot list must be skipped before the modulo.
        if (limit <= 0 || !bots.isArray() || bots.empty() || now - tier.startTime < limit) {
            continue;
        }
        // After a long quiet spell only the last of the pots that ran out is told of.
        const std::int64_t periods = (now - tier.startTime) / limit;
        // With a start of 1000, a limit of 100 and a time of 1350, three periods have passed: the
        // win is dated 1300 and the next pot has already grown for 50 seconds.
        const std::int64_t winTime = tier.startTime + periods * limit;
        const std::int64_t pot = wholeOf(r["defaultPrize"]) + limit * wholeOf(r["coinsPerSecond"]);
        const std::uint64_t seed =
            mix(static_cast<std::uint64_t>(index) * 1000003ULL ^ static_cast<std::uint64_t>(winTime));
        const Json::Value& bot = bots[static_cast<Json::ArrayIndex>(seed % bots.size())];
        tier.firstName = bot["botName"].asString();
        tier.userId = kBotIdPrefix + bot["id"].asString();
        // Multiplying before dividing keeps the percentage exact until the final whole-coin cut.
        tier.coins = pot * wholeOf(r["botWinpercent"]) / 100;
        tier.winTime = winTime;
        tier.startTime = winTime;
        changed = true;
    }
    if (changed) {
        save();
    }
}

Json::Value JackpotMethods::call(const std::string& method, const RpcParams& params,
                                 const std::optional<ProvenCaller>& caller) {
    // Held for the whole call, file writing included, so two calls cannot interleave their changes
    // or their saves.
    std::lock_guard<std::mutex> hold(lock_);
    const std::int64_t now = clock_.nowSeconds();
    if (!started_) {
        // The first call of a new state folder starts the pots.
        started_ = true;
        for (Tier& tier : tiers_) {
            tier.startTime = now;
        }
        save();
    }
    // Runs before the method is handled, so a hit arriving after the time limit gets the pot that
    // began at the bot's win, not the expired one.
    settleBots(now);
    if (method == kReset) {
        const int index = tierOf(textParam(params, 0));
        if (index < 0) {
            throw RpcFailure(kInvalidParams, "no such jackpot tier");
        }
        // The spin is played on the client, so a hit is its player's word: it is taken from a proven
        // player only, one hit of a tier at a time, and from one player once in kPlayerHitSeconds.
        if (!caller) {
            throw RpcFailure(kNotOwner, "the call carries no player key");
        }
        Tier& tier = tiers_[index];
        // An unclaimed hit blocks further hits until the claim time has passed, so its recorded
        // pot is not overwritten while it can still be claimed. Tiers start out as claimed, so a
        // new one blocks nobody.
        if (!tier.claimed && now - tier.resetTime <= kClaimSeconds) {
            throw RpcFailure(kInvalidParams, "this jackpot was hit moments ago");
        }
        if (tier.hitBy == caller->gameId && now - tier.resetTime < kPlayerHitSeconds) {
            throw RpcFailure(kInvalidParams, "this player hit this jackpot too recently");
        }
        // Must be taken before startTime moves to now; afterwards potAt would give just the
        // default prize.
        tier.resetPot = potAt(index, now);
        tier.resetTime = now;
        tier.claimed = false;
        tier.hitBy = caller->gameId;
        tier.startTime = now;
        save();
    } else if (method == kSet) {
        const std::string userId = textParam(params, 0);
        const int index = tierOf(textParam(params, 1));
        std::int64_t amount = 0;
        if (index < 0 || userId.empty() || !parseWholeNumber(textParam(params, 2), amount) || amount <= 0) {
            throw RpcFailure(kInvalidParams, "bad jackpot winner");
        }
        Tier& tier = tiers_[index];
        const Json::Value& r = row(index);
        // With a recorded pot of 10000, 5 coins per second and a jackpot5x of 50, the 60 grace
        // seconds add 300 and the ceiling is 10300 * 50 / 100 = 5150.
        const std::int64_t ceiling =
            (tier.resetPot + kGraceSeconds * wholeOf(r["coinsPerSecond"])) * wholeOf(r["jackpot5x"]) / 100;
        // Only the player whose hit reset the pot claims its share.
        if (tier.claimed || now - tier.resetTime > kClaimSeconds || !caller || tier.hitBy != caller->gameId) {
            throw RpcFailure(kInvalidParams, "no recent jackpot hit on this tier");
        }
        if (amount > ceiling) {
            throw RpcFailure(kInvalidParams, "amount above the jackpot's share");
        }
        // Uses up the hit: a second claim is refused, and another player may hit the tier at once.
        tier.claimed = true;
        tier.userId = userId;
        tier.firstName = textParam(params, 3);
        tier.coins = amount;
        tier.winTime = now;
        save();
    }
    // An update changes nothing itself and comes straight here, after any bot wins were settled.
    return reply();
}

Json::Value JackpotMethods::reply() const {
    Json::Value result(Json::objectValue);
    for (int index = 0; index < kTiers; ++index) {
        const Tier& tier = tiers_[index];
        Json::Value entry(Json::objectValue);
        entry["startTime"] = Json::Int64(tier.startTime);
        entry["firstName"] = tier.firstName;
        entry["userId"] = tier.userId;
        entry["winTime"] = Json::Int64(tier.winTime);
        entry["coins"] = Json::Int64(tier.coins);
        result["tier" + std::to_string(index + 1)] = entry;
    }
    return result;
}

void JackpotMethods::load() {
    std::ifstream in(statePath_, std::ios::binary);
    Json::Value saved;
    if (!in || !Json::Reader().parse(in, saved) || !saved.isObject()) {
        // Leaves started_ false, so the first call starts all the pots and writes a new file.
        return;
    }
    started_ = true;
    for (int index = 0; index < kTiers; ++index) {
        const Json::Value& entry = saved["tier" + std::to_string(index + 1)];
        if (!entry.isObject()) {
            continue;
        }
        Tier& tier = tiers_[index];
        tier.startTime = wholeOf(entry["startTime"]);
        tier.firstName = entry["firstName"].asString();
        tier.userId = entry["userId"].asString();
        tier.coins = wholeOf(entry["coins"]);
        tier.winTime = wholeOf(entry["winTime"]);
        tier.resetTime = wholeOf(entry["resetTime"]);
        tier.resetPot = wholeOf(entry["resetPot"]);
        tier.claimed = entry["claimed"].asBool();
        tier.hitBy = entry["hitBy"].asString();
    }
}

void JackpotMethods::save() const {
    // Starts from the client's reply and adds the reset fields, which clients are not sent. A
    // field renamed in reply() must be renamed in load() too.
    Json::Value saved = reply();
    for (int index = 0; index < kTiers; ++index) {
        Json::Value& entry = saved["tier" + std::to_string(index + 1)];
        entry["resetTime"] = Json::Int64(tiers_[index].resetTime);
        entry["resetPot"] = Json::Int64(tiers_[index].resetPot);
        entry["claimed"] = tiers_[index].claimed;
        entry["hitBy"] = tiers_[index].hitBy;
    }
    // Written aside and renamed, so a crash never leaves half a file.
    const std::string temporary = statePath_ + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Json::StyledWriter().write(saved);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", temporary.c_str());
            return;
        }
    }
    std::error_code ec;
    // With an error code the rename reports failure without throwing, so the call still answers
    // from the state in memory.
    std::filesystem::rename(temporary, statePath_, ec);
    if (ec) {
        std::fprintf(stderr, "cannot replace %s: %s\n", statePath_.c_str(), ec.message().c_str());
    }
}

}  // namespace server
