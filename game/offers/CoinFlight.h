#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"

namespace oxb {

class TweeningParticle;

// The coins a popup flies from its button to the balance: TweeningParticles, each landing a few
// steps after the one before, drawn every frame until the last has landed. The popup owns it and
// closes when Draw says the last one is down. GL thread only.
class CoinFlight {
public:
    CoinFlight();
    ~CoinFlight();
    CoinFlight(const CoinFlight&) = delete;
    CoinFlight& operator=(const CoinFlight&) = delete;

    // `count` coins of the animation about `from`, the i-th landing on `to` after
    // firstSteps + stepsApart * i steps. Each draws, in this order, its frame (only where the
    // animation is found and has frames) and its scale from the rand-style stream and its offsets
    // on x and y from the cosmetic one, so a seeded run replays the flight.
    void Launch(const std::string& animation, engine::Point from, engine::Point to, int count, int firstSteps,
                int stepsApart);
    // A coin the caller made joins the flight.
    void Add(TweeningParticle* coin);
    void Reserve(std::size_t count) { coins_->reserve(count); }

    // Draws the coins still in the air and drops those that have landed: true in the frame the last
    // one lands, never again until a new flight.
    bool Draw();

    const engine::Array* coins() const { return coins_; }

private:
    engine::Array* coins_;
};

}  // namespace oxb
