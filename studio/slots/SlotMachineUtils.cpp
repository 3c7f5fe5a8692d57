#include "studio/slots/SlotMachineUtils.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace kestrane {

namespace {

std::optional<std::uint32_t>& startSeed() {
    static std::optional<std::uint32_t> seed;
    return seed;
}

SlotMachineUtils*& instance() {
    static SlotMachineUtils* utils = nullptr;
    return utils;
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
        if (startSeed()) {
            utils->SeedStreams(*startSeed());
        } else {
            const auto now = static_cast<std::uint32_t>(engine::Clock::nowSeconds());
            utils->reelStopGenerator.Seed(now);
            engine::Random::lrand48().seed(static_cast<long>(now));
        }
    }
    return utils;
}

void SlotMachineUtils::SetStartSeed(std::uint32_t seed) {
    startSeed() = seed;
    if (instance()) {
        instance()->SeedStreams(seed);
    }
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
    std::string printout;
    for (int column = 0; column < columns; ++column) {
        payTable[id][column] = values[column];
        printout += std::to_string(values[column]);
        printout += ' ';
    }
    engine::log(engine::LogPriority::Debug, "SlotMachineUtils", "%s", printout.c_str());
}

}  // namespace kestrane
