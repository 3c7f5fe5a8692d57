#pragma once

#include <string>

#include "engine/base/Array.h"

namespace oxb {

// The shower of spinning coins of the win popups: 80 coins above the top edge, the first 40 over
// the left third of the 480 x 320 design area and the last 40 over the right third, falling 3
// units a frame. Places and first frames come from the cosmetic stream, so what a popup draws
// never moves the streams that decide outcomes.
class FallingCoins {
public:
    static constexpr int kCoins = 80;
    static constexpr float kFall = 3.0f;

    // Appends the coins, each playing the animation at speed 0.3 endlessly, scaled 0.4.
    static void Make(engine::Array* coins, const std::string& animation);
    static void Fall(engine::Array* coins);
    static void Draw(engine::Array* coins);
};

}  // namespace oxb
