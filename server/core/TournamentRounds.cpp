/*
 * Computes rounds and their bots from the sheets and the time alone, storing nothing. Time is cut
 * into equal periods of a round plus its gap, and a round's index counts those periods from time
 * zero, so id, start and end all follow from the index. forSegment reads the lengths that the
 * other methods build on. bots seeds its generator with the round's id, so the same round and
 * sheets give the same bots on each call, and coinsAt then gives a bot's coins at one moment.
 */
#include "server/core/TournamentRounds.h"

#include <algorithm>
#include <random>

namespace server {
namespace {

// Takes a number or a text holding one. Text is read up to the first character that does not fit,
// so "30 min" gives 30; what cannot be read, or is missing, gives 0.
std::int64_t whole(const Json::Value& row, const char* key) {
    const Json::Value& value = row[key];
    if (value.isIntegral()) {
        return value.asLargestInt();
    }
    if (value.isString()) {
        try {
            return std::stoll(value.asString());
        } catch (...) {
            return 0;
        }
    }
    return value.isDouble() ? static_cast<std::int64_t>(value.asDouble()) : 0;
}

std::string text(const Json::Value& row, const char* key) {
    return row[key].isString() ? row[key].asString() : std::string();
}

// FNV-1a: a seed that is the same on every machine and run for the same round id.
std::uint64_t seedOf(const std::string& id) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : id) {
        // The product is meant to wrap at 64 bits. Changing this hash would change the bots of
        // rounds already under way.
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

// Rounds down where plain division rounds towards zero: floorDiv(-1, 600) is -1 and not 0, so a
// time before zero still falls into the period that contains it.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

std::optional<TournamentRounds> TournamentRounds::forSegment(const Json::Value& sheets,
                                                             const std::string& segment) {
    const Json::Value& rows = sheets["tournamentConfig"];
    if (!rows.isArray()) {
        return std::nullopt;
    }
    for (const Json::Value& row : rows) {
        // The first row with this id decides; if its lengths are refused below, no later row is
        // tried.
        if (!row.isObject() || text(row, "id") != segment) {
            continue;
        }
        TournamentRounds rounds;
        rounds.segment_ = segment;
        rounds.config_ = row;
        const std::int64_t minutes = whole(row, "maxDuration");
        const std::int64_t joinMinutes = std::clamp<std::int64_t>(whole(row, "minDuration"), 0, minutes);
        const std::int64_t gap = std::max<std::int64_t>(0, whole(row, "gap"));
        // A year at most, so no time computed from them leaves 64 bits.
        if (minutes <= 0 || minutes > 525600 || gap > 525600) {
            return std::nullopt;
        }
        rounds.roundSeconds_ = minutes * 60;
        rounds.joinSeconds_ = joinMinutes * 60;
        // A "maxDuration" of 30, a "minDuration" of 10 and a "gap" of 5 give a round of 1800
        // seconds, joining for 600 and a period of 2100.
        rounds.period_ = (minutes + gap) * 60;
        return rounds;
    }
    return std::nullopt;
}

// With a period of 2100, a round of 1800 and joining for 600 seconds, index 3 starts at 6300,
// closes to joining at 6900 and ends at 8100; index 4 starts at 8400.
TournamentRounds::Round TournamentRounds::round(std::int64_t index) const {
    Round r;
    r.index = index;
    r.id = segment_ + "-" + std::to_string(index);
    r.start = index * period_;
    r.joinsClose = r.start + joinSeconds_;
    r.end = r.start + roundSeconds_;
    return r;
}

// The round that began last, even if it is over and its gap is running.
TournamentRounds::Round TournamentRounds::latestAt(std::int64_t now) const {
    return round(floorDiv(now, period_));
}

TournamentRounds::Round TournamentRounds::lastFinishedAt(std::int64_t now) const {
    const Round latest = latestAt(now);
    // With the same numbers, 8200 lies in the gap after round 3 and gives round 3, while 7000 is
    // inside it and gives round 2.
    return now >= latest.end ? latest : round(latest.index - 1);
}

// Strictly later than now, even when now is exactly a round's start.
std::int64_t TournamentRounds::nextStartAfter(std::int64_t now) const {
    return round(latestAt(now).index + 1).start;
}

std::optional<TournamentRounds::Round> TournamentRounds::parse(const std::string& id) const {
    const std::string prefix = segment_ + "-";
    if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0 ||
        id.size() > prefix.size() + 15) {
        return std::nullopt;
    }
    const std::string digits = id.substr(prefix.size());
    // A leading zero is refused so that a round has one id only: "042" must not become a second
    // key for the entries of round 42.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        (digits.size() > 1 && digits[0] == '0')) {
        return std::nullopt;
    }
    return round(std::stoll(digits));
}

std::vector<TournamentRounds::Bot> TournamentRounds::bots(const Round& r, const Json::Value& sheets) const {
    std::vector<const Json::Value*> rows;
    if (sheets["botUsers"].isArray()) {
        for (const Json::Value& row : sheets["botUsers"]) {
            if (row.isObject() && !text(row, "id").empty() && text(row, "id") != "Guest") {
                rows.push_back(&row);
            }
        }
    }
    // At least one of the round's "maxUsers" places is left free of bots.
    const std::int64_t limit =
        std::min<std::int64_t>(whole(config_, "maxUsers") - 1, static_cast<std::int64_t>(rows.size()));
    std::vector<Bot> chosen;
    if (limit <= 0) {
        return chosen;
    }
    // The order of the draws is part of the result: count, shuffle, then two for each bot. The
    // engine's sequence is fixed by the C++ standard, while the library's distributions and
    // std::shuffle may differ between implementations, hence the plain remainders.
    std::mt19937_64 random(seedOf(r.id));
    // Between about half the places and all of them, in an order of the round's own.
    const std::int64_t count =
        limit - static_cast<std::int64_t>(random() % static_cast<std::uint64_t>((limit + 1) / 2));
    // Shuffles the whole list, so the first count rows are a random choice in which no row comes
    // twice.
    for (size_t i = rows.size(); i > 1; --i) {
        std::swap(rows[i - 1], rows[random() % i]);
    }
    const std::int64_t minBet = std::max<std::int64_t>(1, whole(config_, "minBet"));
    for (std::int64_t i = 0; i < count; ++i) {
        Bot bot;
        bot.userId = "glh_" + text(*rows[static_cast<size_t>(i)], "id");
        bot.name = text(*rows[static_cast<size_t>(i)], "botName");
        bot.startsAfter = static_cast<std::int64_t>(random() % 60);
        // 5 to 34 minimum bets a second, won a step at a time.
        bot.coinsPerStep = minBet * (5 + static_cast<std::int64_t>(random() % 30)) * kBotStepSeconds;
        chosen.push_back(bot);
    }
    return chosen;
}

// Coins grow only with whole steps, from the bot's own start to the round's end. In a round
// starting at 6300 a bot with startsAfter 40 has nothing up to 6340 and has played 5 seconds at
// 6345.
std::int64_t TournamentRounds::Bot::coinsAt(const Round& r, std::int64_t now) const {
    const std::int64_t played = std::min(now, r.end) - r.start - startsAfter;
    return played <= 0 ? 0 : (played / kBotStepSeconds) * coinsPerStep;
}

}  // namespace server
