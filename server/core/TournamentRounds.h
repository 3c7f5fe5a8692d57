#pragma once

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The rounds of one tournament segment, all following from its "tournamentConfig" row and a fixed
// origin (the epoch): round k starts at k x (maxDuration + gap) minutes, takes joins for its first
// minDuration minutes and ends maxDuration minutes after its start. So every answer about rounds
// follows from the server clock alone.
class TournamentRounds {
public:
    struct Round {
        std::string id;  // "SEGMENT-K"
        std::int64_t index = 0;
        std::int64_t start = 0;
        std::int64_t joinsClose = 0;
        std::int64_t end = 0;
        bool joinsOpenAt(std::int64_t now) const { return now >= start && now < joinsClose; }
        bool runningAt(std::int64_t now) const { return now >= start && now < end; }
    };

    struct Bot {
        std::string userId;  // "glh_" + the bot's id
        std::string name;
        std::int64_t startsAfter = 0;  // seconds into the round
        std::int64_t coinsPerStep = 0;
        std::int64_t coinsAt(const Round& round, std::int64_t now) const;
    };

    // Nothing when the sheet has no row of that id or the row's durations make no rounds.
    static std::optional<TournamentRounds> forSegment(const Json::Value& sheets, const std::string& segment);

    Round round(std::int64_t index) const;
    // The round that has started at or before `now` (running or over).
    Round latestAt(std::int64_t now) const;
    // The last round over by `now`.
    Round lastFinishedAt(std::int64_t now) const;
    // The first round starting after `now`.
    std::int64_t nextStartAfter(std::int64_t now) const;
    // A round id of this segment back into its round; nothing for any other text.
    std::optional<Round> parse(const std::string& id) const;

    // Up to maxUsers - 1 of the "botUsers" rows (the "Guest" row never plays), chosen and paced by a
    // seed of the round id, so every answer about one round names the same bots with the same coins.
    std::vector<Bot> bots(const Round& round, const Json::Value& sheets) const;

    const std::string& segment() const { return segment_; }
    const Json::Value& config() const { return config_; }

    // Bots win in steps of this many seconds, as a player's spins do.
    static constexpr std::int64_t kBotStepSeconds = 5;

private:
    std::string segment_;
    Json::Value config_;
    std::int64_t period_ = 0;
    std::int64_t joinSeconds_ = 0;
    std::int64_t roundSeconds_ = 0;
};

}  // namespace server
