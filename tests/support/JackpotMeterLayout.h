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
    } parts[] = {{"MeterBG", "bg", 438, 250, 84, 56},       {"Needle", "obj", 438, 246, 6, 36},
                 {"MeterMask", "mask", 438, 238, 76, 22},   {"Amount", "rect", 438, 233, 200, 16},
                 {"QualifyLight", "btn", 405, 268, 14, 14}, {"TierIndicator", "tier", 470, 268, 18, 18}};
    for (const auto& p : parts) {
        meter->CreateCustomObject(std::string("ProgressiveJackpot_00/") + p.name, p.type, p.x, p.y, p.w, p.h);
    }
}

}  // namespace testing_support
