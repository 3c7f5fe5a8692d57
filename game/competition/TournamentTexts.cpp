/*
 * Turns server rows and numbers into the texts and values the leader board shows. The readers
 * check the type of what they find and give null or an empty string when it is absent or of
 * another kind, so callers can pass a null row or list straight through. The remaining functions
 * format times, names and places and split the prize pool by the configured shares. Nothing is
 * stored between calls.
 */
#include "game/competition/TournamentTexts.h"

#include <cinttypes>
#include <cstdio>

#include "engine/base/String.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/TournamentConfigVO.h"

namespace oxb {

std::string TournamentTexts::textIn(const engine::Dictionary* row, const std::string& key) {
    const auto* text = row ? dynamic_cast<const engine::String*>(row->objectForKey(key)) : nullptr;
    return text ? text->text() : std::string();
}

engine::Dictionary* TournamentTexts::dictionaryIn(const engine::Dictionary* row, const std::string& key) {
    return row ? dynamic_cast<engine::Dictionary*>(row->objectForKey(key)) : nullptr;
}

engine::Array* TournamentTexts::arrayIn(const engine::Dictionary* row, const std::string& key) {
    return row ? dynamic_cast<engine::Array*>(row->objectForKey(key)) : nullptr;
}

// Numbers arrive as text in the rows, so the value goes through textIn and is then parsed.
long long TournamentTexts::numberIn(const engine::Dictionary* row, const std::string& key) {
    return kestrane::leadingLongLong(textIn(row, key));
}

// Null stands for an empty row to the callers.
engine::Dictionary* TournamentTexts::rowAt(const engine::Array* list, std::size_t index) {
    return list ? dynamic_cast<engine::Dictionary*>(list->objectAt(index)) : nullptr;
}

// Writes into out, which must have room for kTimeTextSize characters, and returns it. Negative
// times count as 0.
const char* TournamentTexts::TimeText(std::int64_t seconds, char* out) {
    if (seconds < 0) {
        seconds = 0;
    }
    const std::int64_t minutes = seconds / 60 % 60;
    const std::int64_t rest = seconds % 60;
    // Hours appear only from 3600 on: 3599 gives "59:59" and 3725 gives "01:02:05". They do not
    // wrap into days, so 90000 gives "25:00:00".
    if (seconds < 3600) {
        std::snprintf(out, kTimeTextSize, "%02" PRId64 ":%02" PRId64, minutes, rest);
    } else {
        std::snprintf(out, kTimeTextSize, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, seconds / 3600, minutes,
                      rest);
    }
    return out;
}

std::string TournamentTexts::FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are taken along with its
        // first byte and the cut never splits one. "Zoë" is four bytes but three characters.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
    }
    return text.substr(0, end);
}

void TournamentTexts::Prizes(std::int64_t pool, std::int64_t out[3]) {
    engine::Array* rows =
        kestrane::KEGameDataManager::GetVOArray<kestrane::TournamentConfigVO>("tournamentConfig");
    // Only the first row of the sheet counts; with no rows all shares, and so all prizes, are 0.
    const auto* row =
        rows->empty() ? nullptr : static_cast<const kestrane::TournamentConfigVO*>(rows->objectAt(0));
    const int shares[3] = {row ? row->firstPrize : 0, row ? row->secondPrize : 0, row ? row->thirdPrize : 0};
    for (int i = 0; i < 3; ++i) {
        // Multiplies before dividing, so the fraction is lost only once: a pool of 1999 at 30
        // percent gives 59970 / 100 = 599.
        out[i] = pool * shares[i] / 100;
    }
}

std::string TournamentTexts::AppendStringForPosition(const std::string& place) {
    const long long n = kestrane::leadingLongLong(place);
    const long long lastTwo = n % 100;
    const char* suffix = "th Place";
    // 11, 12 and 13 keep "th" in every hundred, so 112 gives "112th Place" while 22 gives "22nd
    // Place".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (n % 10) {
            case 1:
                suffix = "st Place";
                break;
            case 2:
                suffix = "nd Place";
                break;
            case 3:
                suffix = "rd Place";
                break;
            default:
                break;
        }
    }
    return place + suffix;
}

}  // namespace oxb
