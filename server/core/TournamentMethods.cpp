/*
 * Answers the tournament calls by ranking stored players together with computed bots. call picks a
 * handler by name; the handler checks its parameters, finds the round by segment or tournament id
 * and, where time matters, reads the clock once, so that one reply speaks of one moment. join and
 * update write to the store before standings reads it, which is why the reply already shows the
 * caller's change. standings merges and ranks, and board turns the table into JSON, with numbers
 * sent as strings. The object keeps only references, so the store, the data and the clock must
 * outlive it.
 */
#include "server/core/TournamentMethods.h"

#include <algorithm>

#include "server/core/NumberText.h"
#include "server/core/Utf8Text.h"

namespace server {
namespace {

constexpr const char* kJoin = "Tournaments.joinTournament";
constexpr const char* kUpdate = "Tournaments.updateTournamentData";
constexpr const char* kWinners = "Tournaments.getTournamentWinners";
constexpr const char* kExit = "Tournaments.exitUser";
constexpr const char* kLobby = "Tournaments.getLobbyData";
constexpr size_t kMaxIdLength = 128;
constexpr size_t kMaxNameBytes = 64;
// Far above any round's coins, far below what 64 bits hold when summed.
constexpr std::int64_t kMaxCoins = 1000000000000000;

// Never returns, so a caller may use an optional right after its check has called this.
[[noreturn]] void invalid(const std::string& message) {
    throw RpcFailure(kInvalidParams, message);
}

// The ids the game names players by, checked as it checks a path segment: letters, digits, "_",
// "." and "-", not "." or "..".
bool isSafeId(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdLength || id == "." || id == "..") {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// A missing id and a malformed one get the same message, such as "a user id is required".
std::string idParam(const RpcParams& params, size_t index, const char* what) {
    std::optional<std::string> id = params.text(index);
    if (!id || !isSafeId(*id)) {
        invalid(std::string("a ") + what + " is required");
    }
    return *id;
}

// Bad UTF-8 and control characters are refused, but a name that is too long is cut to
// kMaxNameBytes instead. The bytes are checked before the cut, so the cut works on valid text.
std::string nameParam(const RpcParams& params, size_t index) {
    std::optional<std::string> name = params.text(index);
    if (!name || !isValidUtf8(*name) || std::any_of(name->begin(), name->end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20;
        })) {
        invalid("a display name is required");
    }
    return std::string(cutAtCharacter(*name, kMaxNameBytes));
}

// A sheet's whole number, cut to the coins a record may hold; 0 for anything else.
std::int64_t wholeOf(const Json::Value& value) {
    double number = 0;
    std::int64_t whole = 0;
    if (value.isNumeric()) {
        number = value.asDouble();
    } else if (value.isString() && parseWholeNumber(value.asString(), whole)) {
        number = static_cast<double>(whole);
    }
    // Clamped while still a double, because casting one beyond 64 bits is undefined. The cast
    // drops a fraction: 2.9 gives 2, and -5 gives 0.
    return static_cast<std::int64_t>(std::clamp(number, 0.0, static_cast<double>(kMaxCoins)));
}

std::int64_t coinsParam(const RpcParams& params, size_t index, const char* what) {
    std::optional<std::string> text = params.text(index);
    std::int64_t value = 0;
    // Unlike a sheet's number in wholeOf, a value out of range is refused and not cut. Both ends,
    // 0 and kMaxCoins, are allowed.
    if (!text || !parseWholeNumber(*text, value) || value < 0 || value > kMaxCoins) {
        invalid(std::string(what) + " must be a whole number of coins");
    }
    return value;
}

Json::Value row(const std::string& userId, const std::string& name, size_t place, std::int64_t coins) {
    Json::Value out(Json::objectValue);
    out["userId"] = userId;
    out["firstName"] = name;
    out["place"] = std::to_string(place);
    out["coins"] = std::to_string(coins);
    return out;
}

}  // namespace

TournamentMethods::TournamentMethods(TournamentStore& store, const DataFolder& data, const ServerClock& clock)
    : store_(store), data_(data), clock_(clock) {}

bool TournamentMethods::has(const std::string& method) const {
    // Keep this list in step with the branches of call: a name accepted only here would end there
    // as "method not found".
    return method == kJoin || method == kUpdate || method == kWinners || method == kExit || method == kLobby;
}

Json::Value TournamentMethods::call(const std::string& method, const RpcParams& params) const {
    if (method == kJoin)
        return join(params);
    if (method == kUpdate)
        return update(params);
    if (method == kWinners)
        return winners(params);
    if (method == kExit)
        return exitUser(params);
    if (method == kLobby)
        return lobbyData(params);
    throw RpcFailure(kMethodNotFound, "method not found");
}

// Throws for an unknown segment, while roundOf returns nothing and leaves the message to its
// caller.
TournamentRounds TournamentMethods::roundsOf(const std::string& segment) const {
    std::optional<TournamentRounds> rounds = TournamentRounds::forSegment(data_.sheets(), segment);
    if (!rounds) {
        invalid("no tournament runs for segment " + segment);
    }
    return *rounds;
}

std::optional<std::pair<TournamentRounds, TournamentRounds::Round>> TournamentMethods::roundOf(
    const std::string& id) const {
    // The last dash splits the id, since a segment's id may hold dashes itself: "vip-1-42" is
    // round 42 of segment "vip-1".
    const size_t dash = id.rfind('-');
    if (dash == std::string::npos) {
        return std::nullopt;
    }
    std::optional<TournamentRounds> rounds = TournamentRounds::forSegment(data_.sheets(), id.substr(0, dash));
    if (!rounds) {
        return std::nullopt;
    }
    // The segment alone proves little; parse still checks that what follows the dash is a proper
    // round number.
    std::optional<TournamentRounds::Round> round = rounds->parse(id);
    if (!round) {
        return std::nullopt;
    }
    return std::make_pair(*rounds, *round);
}

std::vector<TournamentMethods::Standing> TournamentMethods::standings(const TournamentRounds& rounds,
                                                                      const TournamentRounds::Round& round,
                                                                      std::int64_t at) const {
    std::vector<Standing> table;
    for (const TournamentStore::Entry& entry : store_.entries(round.id)) {
        table.push_back({entry.userId, entry.name, entry.coinsWon, entry.joinedAt});
    }
    // Bots are worked out anew on each call and never stored. One that has yet to start is listed
    // too, with 0 coins and a joining time still to come: in a round starting at 6000 with
    // startsAfter 40 it counts as joined at 6040, so a player who joined at 6005 and has won
    // nothing ranks above it.
    for (const TournamentRounds::Bot& bot : rounds.bots(round, data_.sheets())) {
        table.push_back({bot.userId, bot.name, bot.coinsAt(round, at), round.start + bot.startsAfter});
    }
    std::stable_sort(table.begin(), table.end(), [](const Standing& a, const Standing& b) {
        if (a.coins != b.coins)
            return a.coins > b.coins;
        if (a.joinedAt != b.joinedAt)
            return a.joinedAt < b.joinedAt;
        // The last tie-break makes places independent of the order in which the store lists its
        // entries.
        return a.userId < b.userId;
    });
    return table;
}

std::string TournamentMethods::pool(const TournamentRounds::Round& round) const {
    // The tenth is rounded down: bets of 12345 in total add 1234, for a pool of 2234.
    return std::to_string(kBasePool + store_.totalBet(round.id) / 10);
}

Json::Value TournamentMethods::board(const std::vector<Standing>& table, const std::string& userId,
                                     const char* listName, const char* ownName,
                                     const TournamentRounds::Round& round) const {
    Json::Value data(Json::objectValue);
    Json::Value list(Json::arrayValue);
    Json::Value own(Json::objectValue);
    // Runs through the whole table, not just the listed rows, because the player may stand lower:
    // someone in seventh place gets "7" in own while the list ends at kListedRows. A user who is
    // not in the table gets an empty object.
    for (size_t i = 0; i < table.size(); ++i) {
        if (i < kListedRows) {
            list.append(row(table[i].userId, table[i].name, i + 1, table[i].coins));
        }
        if (table[i].userId == userId) {
            own["place"] = std::to_string(i + 1);
            own["coins"] = std::to_string(table[i].coins);
        }
    }
    data[ownName] = own;
    data[listName] = list;
    data["pricePool"] = pool(round);
    return data;
}

Json::Value TournamentMethods::join(const RpcParams& params) const {
    const std::string userId = idParam(params, 0, "user id");
    const std::string name = nameParam(params, 1);
    const TournamentRounds rounds = roundsOf(idParam(params, 2, "segment id"));
    const std::int64_t now = clock_.nowSeconds();
    // The latest round may be closed to joining or already over, with the next one not begun;
    // joinsOpenAt tells which case this is.
    const TournamentRounds::Round latest = rounds.latestAt(now);
    Json::Value result(Json::objectValue);
    if (!latest.joinsOpenAt(now)) {
        // Too late for this round: the game asks for the winners of the last one instead.
        const TournamentRounds::Round last = rounds.lastFinishedAt(now);
        result["status"] = "0";
        result["tournamentId"] = last.id;
        // Despite its name this is a point in time and not a duration: the next round's start
        // here, this round's end when the join succeeds.
        result["tournamentRemainingTime"] = std::to_string(rounds.nextStartAfter(now));
        Json::Value data(Json::objectValue);
        data["pricePool"] = pool(last);
        result["data"] = data;
        return result;
    }
    store_.join(latest.id, userId, name, now);
    result["status"] = "1";
    result["tournamentId"] = latest.id;
    result["tournamentRemainingTime"] = std::to_string(latest.end);
    result["data"] =
        board(standings(rounds, latest, now), userId, "lastPosition", "currentUserPosition", latest);
    return result;
}

Json::Value TournamentMethods::update(const RpcParams& params) const {
    const std::string userId = idParam(params, 0, "user id");
    const std::string tournamentId = idParam(params, 1, "tournament id");
    const std::int64_t won = coinsParam(params, 2, "coins won");
    const std::int64_t bet = coinsParam(params, 3, "coins bet");
    const auto found = roundOf(tournamentId);
    if (!found) {
        invalid("no such tournament");
    }
    // Both names refer into found, which has to live as long as they are used.
    const auto& [rounds, round] = *found;
    const std::int64_t now = clock_.nowSeconds();
    Json::Value result(Json::objectValue);
    // Only a running round's players climb; past its end the game fetches the winners.
    if (!round.runningAt(now)) {
        result["status"] = "0";
        return result;
    }
    // The spins are played on the client: a report is its word, within what the segment's bets
    // and the machines' pays allow in the time the player has been in the round.
    TournamentStore::ReportBounds bounds;
    // A "maxBet" of 200 allows bets of 200 coins a second plus 10000 at once. A missing or
    // unreadable one counts as 0 and so leaves no room for bets. wholeOf caps it at kMaxCoins, so
    // the product with kSpinsAtJoin stays within 64 bits.
    const std::int64_t maxBet = wholeOf(rounds.config()["maxBet"]);
    bounds.maxBetPerSecond = maxBet / kSecondsPerSpin;
    bounds.maxBetAtJoin = maxBet * kSpinsAtJoin;
    bounds.maxPayPerBet = kMaxPayPerBet;
    bounds.now = now;
    // The bounds carry the same moment that was used to check that the round is running, so both
    // judgements agree on the time.
    const TournamentStore::Report report = store_.update(round.id, userId, won, bet, bounds);
    if (report == TournamentStore::Report::OutOfBounds) {
        invalid("the report is more than the segment's bets and the machines' pays allow");
    }
    // A report that was neither taken nor out of bounds is answered like one for a round that is
    // not running: status "0" and no board.
    if (report != TournamentStore::Report::Taken) {
        result["status"] = "0";
        return result;
    }
    result["status"] = "1";
    result["data"] =
        board(standings(rounds, round, now), userId, "lastPosition", "currentUserPosition", round);
    return result;
}

Json::Value TournamentMethods::winners(const RpcParams& params) const {
    const std::string userId = idParam(params, 0, "user id");
    // The round need not have begun: a well-formed id of a later one gives a table with its bots
    // at 0 coins.
    const auto found = roundOf(idParam(params, 1, "tournament id"));
    if (!found) {
        invalid("no such tournament");
    }
    const auto& [rounds, round] = *found;
    const std::int64_t now = clock_.nowSeconds();
    Json::Value result(Json::objectValue);
    // Counted from now and not from the round asked for, so an old id still yields the next start
    // to come.
    result["tournamentRemainingTime"] = std::to_string(rounds.nextStartAfter(now));
    // The places at the end; a round asked for a moment early stands as it is now.
    result["data"] =
        board(standings(rounds, round, std::min(now, round.end)), userId, "winners", "currentUser", round);
    return result;
}

Json::Value TournamentMethods::exitUser(const RpcParams& params) const {
    // The ids are checked for their form only; whether such a tournament exists is not looked up.
    idParam(params, 0, "user id");
    idParam(params, 1, "tournament id");
    // A player who leaves keeps the round's coins and place; there is nothing to undo.
    Json::Value result(Json::objectValue);
    result["status"] = "1";
    return result;
}

Json::Value TournamentMethods::lobbyData(const RpcParams& params) const {
    // Required and checked, though the summary does not depend on the user.
    idParam(params, 0, "user id");
    const TournamentRounds rounds = roundsOf(idParam(params, 1, "segment id"));
    const std::int64_t now = clock_.nowSeconds();
    const TournamentRounds::Round latest = rounds.latestAt(now);
    Json::Value data(Json::objectValue);
    // The keys tell the two cases apart: "endTime" while joining is open, "startTime" with
    // "winners" when the player has to wait for the next round.
    if (latest.joinsOpenAt(now)) {
        data["endTime"] = std::to_string(latest.end);
        data["pricePool"] = pool(latest);
    } else {
        const TournamentRounds::Round last = rounds.lastFinishedAt(now);
        // Ranked as of the round's end, when its bots have their final coins. Only the winners and
        // the pool are taken over; the board's part for a single player is dropped.
        Json::Value table = board(standings(rounds, last, last.end), "", "winners", "currentUser", last);
        data["winners"] = table["winners"];
        data["startTime"] = std::to_string(rounds.nextStartAfter(now));
        data["pricePool"] = table["pricePool"];
    }
    Json::Value result(Json::objectValue);
    result["data"] = data;
    return result;
}

}  // namespace server
