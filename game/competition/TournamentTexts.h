#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

namespace oxb {

// How the tournament code reads the server's rows and writes its times and places.
struct TournamentTexts {
    // A member's text; empty for a missing member or one that is no text.
    static std::string textIn(const engine::Dictionary* row, const std::string& key);
    static engine::Dictionary* dictionaryIn(const engine::Dictionary* row, const std::string& key);
    static engine::Array* arrayIn(const engine::Dictionary* row, const std::string& key);
    // The member's leading decimal digits (0 for none).
    static long long numberIn(const engine::Dictionary* row, const std::string& key);
    static engine::Dictionary* rowAt(const engine::Array* list, std::size_t index);

    // "MM:SS" below an hour, then "HH:MM:SS" in total hours (25:00:00 after 90,000 s); negative
    // times read 00:00. Writes into `out` (at least kTimeTextSize bytes) and gives it back.
    static constexpr std::size_t kTimeTextSize = 24;
    static const char* TimeText(std::int64_t seconds, char* out);

    // The first `count` characters of UTF-8 text (never half of one).
    static std::string FirstCharacters(const std::string& text, std::size_t count);
    // The three prizes of a pool by the first "tournamentConfig" row's percentages (first, second,
    // third), in 64 bits and truncated.
    static void Prizes(std::int64_t pool, std::int64_t out[3]);

    // "1st Place", "2nd Place", "3rd Place", "4th Place"; 11 to 13 modulo 100 take "th".
    static std::string AppendStringForPosition(const std::string& place);
};

}  // namespace oxb
