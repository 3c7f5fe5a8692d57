#include "studio/slots/SlotMachineUtils.h"

#include <algorithm>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace kestrane {

namespace {

SlotMachineUtils*& instance() {
    static SlotMachineUtils* utils = nullptr;
    return utils;
}

// True while a stream gives what a fresh, never seeded one gives.
template <typename Stream>
bool atDefaultState(const Stream& stream) {
    Stream probe = stream;
    Stream fresh;
    for (int i = 0; i < 4; ++i) {
        if (probe.next() != fresh.next()) {
            return false;
        }
    }
    return true;
}

}  // namespace

SlotMachineUtils::SlotMachineUtils() : reelStopGenerator(engine::Random::spins()) {
    std::fill(&payTable[0][0], &payTable[0][0] + SlotLimits::kPayTableSymbols * SlotLimits::kPayTableColumns,
              0);
}

SlotMachineUtils* SlotMachineUtils::GetInstance() {
    SlotMachineUtils*& utils = instance();
    if (!utils) {
        utils = new SlotMachineUtils();  // lives for the whole process
        SeedOnCreation();
    }
    return utils;
}

void SlotMachineUtils::SeedOnCreation() {
    // Only the slot engine draws reel stops, so a reel-stop stream that has left its default state
    // was seeded on purpose, and with it the other streams (Random::seedAll).
    engine::Random::Mt19937& spins = engine::Random::spins();
    if (atDefaultState(spins)) {
        const auto now = static_cast<std::uint32_t>(engine::Clock::nowSeconds());
        spins.seed(now);
        engine::Random::lrand48().seed(static_cast<long>(now));
    }
    spins.discard(ReelStopGenerator::kDiscardedAfterSeeding);
}

void SlotMachineUtils::SeedStreams(std::uint32_t seed) {
    reelStopGenerator.Seed(seed);
    engine::Random::lrand48().seed(static_cast<long>(seed));
    engine::Random::rand().seed(seed);
}

void SlotMachineUtils::ResetPayTable() {
    std::fill(&payTable[0][0], &payTable[0][0] + SlotLimits::kPayTableSymbols * SlotLimits::kPayTableColumns,
              0);
}

void SlotMachineUtils::SetPaytableValueForId(const std::int32_t* values, int id) {
    if (id < 0 || id >= SlotLimits::kPayTableSymbols) {
        engine::log(engine::LogPriority::Error, "SlotMachineUtils",
                    "pay-table id %d is outside 0 to %d, row ignored", id, SlotLimits::kPayTableSymbols - 1);
        return;
    }
    const int columns = std::clamp(SlotEngineConstants::numCols, 0, SlotLimits::kPayTableColumns);
    for (int column = 0; column < columns; ++column) {
        payTable[id][column] = values[column];
    }
    // Test mode puts a bonus machine's table in and back for every bonus it simulates: the row's
    // text is built only where the log keeps debug lines.
    if (static_cast<int>(engine::LogPriority::Debug) < static_cast<int>(engine::minimumLogPriority())) {
        return;
    }
    std::string printout;
    for (int column = 0; column < columns; ++column) {
        printout += std::to_string(values[column]);
        printout += ' ';
    }
    engine::log(engine::LogPriority::Debug, "SlotMachineUtils", "%s", printout.c_str());
}

}  // namespace kestrane
