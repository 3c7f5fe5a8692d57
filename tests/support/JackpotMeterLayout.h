#pragma once

#include <string>

#include "game/competition/ProgressiveJackpot.h"

namespace testing_support {

// The meter's parts as the jackpot machine lays out the pack's "ProgressiveJackpot": header only,
// shared with the benchmarks.
inline void layOutJackpotMeter(oxb::ProgressiveJackpot* meter) {
    const struct {
        const char* name;
        const char* type;
        int x, y, w, h;
    } parts[] = {{"MeterBG", "bg", 420, 255, 110, 60},      {"Needle", "obj", 420, 250, 6, 40},
                 {"MeterMask", "mask", 420, 242, 100, 24},  {"Amount", "rect", 420, 232, 200, 16},
                 {"QualifyLight", "btn", 372, 272, 14, 14}, {"TierIndicator", "tier", 468, 272, 18, 18}};
    for (const auto& p : parts) {
        meter->CreateCustomObject(std::string("ProgressiveJackpot_00/") + p.name, p.type, p.x, p.y, p.w, p.h);
    }
}

}  // namespace testing_support
