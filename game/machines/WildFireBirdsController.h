#pragma once

#include <cstddef>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"

namespace oxb {

class RandomWildBird;

// The random wild birds of one spin, in launch order: the machine launches them one at a time to
// the cells it picks, steps and draws them every frame, and asks whether the last one's wild shows
// and whether the grid's share of birds is out. GL thread only.
class WildFireBirdsController : public lumora::LMRBasicObject {
public:
    WildFireBirdsController();
    ~WildFireBirdsController() override;

    void FlyBirdTo(engine::Point point);
    void Update();
    void Draw() override;
    void ResetBirdAnimations();
    // True with no bird, else when the most recent bird shows its wild; earlier birds do not count.
    bool IsLastBirdAnimationComplete() const;
    // True at exactly (columns - 2) x rows birds; the argument is not used.
    bool AllBirdsLaunched(int markedColumns) const;

    std::size_t GetBirdCount() const { return birds->count(); }
    RandomWildBird* GetBird(std::size_t index) const;

private:
    engine::Array* birds = nullptr;
};

}  // namespace oxb
