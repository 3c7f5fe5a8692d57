/*
 * Keeps a machine's bet choices and current bet, and its reel strips in two forms. The step and
 * set calls move betLines or betAmountPerLine along their choice lists and then have SetTotalBet
 * work out the product. Strips live in the reelValues dictionary; GetPlainReelStrips turns them
 * into integers on demand and remembers the outcome. plainReels_ ties the two forms together, so
 * code that changes a strip has to reset it to -1.
 */
#include "studio/slots/SlotMachineDataManager.h"

#include "engine/platform/Log.h"
#include "studio/slots/ReelStrips.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "SlotMachineDataManager";

// Position of the first choice equal to the value, or -1.
int firstPosition(const std::vector<std::int32_t>& options, std::int32_t value) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// With choices 1, 5, 10 a value of 5 becomes 10, while 10 stays because the loop stops before the
// last entry. A value that is not among the choices stays too. Writing i + 1 < size, not i < size
// - 1, keeps an empty list from wrapping the unsigned size.
void stepUp(const std::vector<std::int32_t>& options, std::int32_t& value) {
    // The first position holding the value that is not the last.
    for (std::size_t i = 0; i + 1 < options.size(); ++i) {
        if (options[i] == value) {
            value = options[i + 1];
            return;
        }
    }
}

// Starts at 1 so that options[i - 1] exists; the first choice therefore has nowhere to go and
// stays.
void stepDown(const std::vector<std::int32_t>& options, std::int32_t& value) {
    for (std::size_t i = 1; i < options.size(); ++i) {
        if (options[i] == value) {
            value = options[i - 1];
            return;
        }
    }
}

// From the last of seven choices, position 6, the next is (6 + 1) % 7 = 0, the first. The check
// for -1 leaves unlisted values alone and also keeps an empty list away from the modulo by zero.
void stepWrapping(const std::vector<std::int32_t>& options, std::int32_t& value) {
    const int position = firstPosition(options, value);
    if (position >= 0) {
        value = options[(static_cast<std::size_t>(position) + 1) % options.size()];
    }
}

bool replaceOptions(std::vector<std::int32_t>& options, const std::int32_t* values, int count,
                    const char* what) {
    // Refusing an empty set keeps at least one entry in the list, which the front() and back()
    // calls below depend on.
    if (!values || count <= 0) {
        engine::log(engine::LogPriority::Warn, kTag, "no %s choices given (count %d), the old ones stay",
                    what, count);
        return false;
    }
    options.assign(values, values + count);
    return true;
}

}  // namespace

SlotMachineDataManager::SlotMachineDataManager() : reelValues(new engine::Dictionary()) {}

SlotMachineDataManager::~SlotMachineDataManager() {
    reelValues->release();
}

void SlotMachineDataManager::SetBetlinesValues(const std::int32_t* values, int count) {
    if (replaceOptions(betLineOptions, values, count, "line-count")) {
        betLines = betLineOptions.front();
    }
}

void SlotMachineDataManager::SetBetValues(const std::int32_t* values, int count) {
    if (replaceOptions(betAmountOptions, values, count, "bet-per-line")) {
        betAmountPerLine = betAmountOptions.front();
    }
}

void SlotMachineDataManager::IncrementBetLines() {
    stepUp(betLineOptions, betLines);
    SetTotalBet();
}

void SlotMachineDataManager::DecrementBetLines() {
    stepDown(betLineOptions, betLines);
    SetTotalBet();
}

void SlotMachineDataManager::IncrementBetAmount() {
    stepUp(betAmountOptions, betAmountPerLine);
    SetTotalBet();
}

void SlotMachineDataManager::DecrementBetAmount() {
    stepDown(betAmountOptions, betAmountPerLine);
    SetTotalBet();
}

void SlotMachineDataManager::SetReelValues(const engine::Array* reels) {
    if (!reels) {
        return;
    }
    // Keys follow the position in the array, so a skipped entry does not shift the reels after it;
    // its key keeps whatever strip it had.
    for (std::size_t i = 0; i < reels->count(); ++i) {
        const auto* strip = dynamic_cast<const engine::Array*>(reels->objectAt(i));
        if (!strip) {
            engine::log(engine::LogPriority::Error, kTag, "reel %zu is not an array of symbol ids, skipped",
                        i + 1);
            continue;
        }
        engine::Object* copy = strip->copy();
        reelValues->setObject(copy, ReelKey(static_cast<int>(i)));
        // Hands back the reference that came with the copy, which leaves the strip to the
        // dictionary.
        copy->release();
        plainReels_ = -1;
    }
}

// Since the array is stored itself and not copied, editing it in place later does not refresh the
// plain form; calling this again with the same array does.
void SlotMachineDataManager::ReplaceReelValues(int reel, engine::Array* strip) {
    if (reel < 0 || !strip) {
        engine::log(engine::LogPriority::Error, kTag, "no strip to put on reel %d", reel);
        return;
    }
    reelValues->setObject(strip, ReelKey(reel));
    plainReels_ = -1;
}

// A failed read is remembered as well: plainReels_ takes the count either way, so bad strips are
// not read again for each spin. The returned pointer leads to the one ReelStrips object held here,
// whose contents the next fresh read overwrites.
const ReelStrips* SlotMachineDataManager::GetPlainReelStrips(int reels) {
    if (plainReels_ != reels) {
        if (!plainStrips_) {
            plainStrips_ = std::make_unique<ReelStrips>();
        }
        std::string error;
        plainRead_ = plainStrips_->ReadFromReelValues(reelValues, reels, error);
        plainReels_ = reels;
    }
    return plainRead_ ? plainStrips_.get() : nullptr;
}

// Takes the last choice, which is the largest only when the choices are given in ascending order.
void SlotMachineDataManager::SetMaxBetAmount() {
    betAmountPerLine = betAmountOptions.back();
    SetTotalBet();
}

void SlotMachineDataManager::SetMaxBetForCurrentBetAmount() {
    betLines = betLineOptions.back();
    SetTotalBet();
}

void SlotMachineDataManager::SetMinBetAmount() {
    betAmountPerLine = betAmountOptions.front();
    SetTotalBet();
}

// An equality test: a forced amount above the last choice does not count as the maximum.
bool SlotMachineDataManager::IsMaxBetAmount() const {
    return betAmountPerLine == betAmountOptions.back();
}

void SlotMachineDataManager::SetTotalBet() {
    // One factor is widened before multiplying. 30 lines at 100000000 each make 3000000000, more
    // than a 32-bit int can hold.
    totalBet = static_cast<std::int64_t>(betLines) * betAmountPerLine;
}

void SlotMachineDataManager::SetBetLines() {
    stepWrapping(betLineOptions, betLines);
    SetTotalBet();
}

void SlotMachineDataManager::SetBetAmountPerLine() {
    stepWrapping(betAmountOptions, betAmountPerLine);
    SetTotalBet();
}

void SlotMachineDataManager::ForceSetCurrentBet(std::int32_t amount) {
    betAmountPerLine = amount;
    SetTotalBet();
}

void SlotMachineDataManager::ForceSetCurrentBetLines(std::int32_t lines) {
    betLines = lines;
    SetTotalBet();
}

}  // namespace kestrane
