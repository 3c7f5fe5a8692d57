#pragma once

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Geometry.h"

namespace oxb {

// One random wild bird: it flies in from the right of the screen for 50 frames, bursts on its cell
// and from the burst's middle frame on shows a wild there. The machine decides the cell and what
// the wild does to the result. GL thread only.
class RandomWildBird : public lumora::LMRBasicObject {
public:
    static constexpr const char* kSheet = "WildAnimation/RandomWildBirdFireAnimation";
    static constexpr int kFlightFrames = 50;
    static constexpr float kStartX = 600.0f;
    static constexpr float kStartY = 160.0f;

    explicit RandomWildBird(engine::Point target);
    ~RandomWildBird() override;

    void Update();
    void Draw() override;
    bool IsAnimationCompleted() const { return completed; }

    // The fire birds' shared steps, on the sheet's art: the endless flight from the start point,
    // turned toward the target; the burst once, upright, centred on the target, with its sound.
    static void StartFlight(lumora::LMRBasicObject* sprite, engine::Point start, engine::Point target,
                            bool mirrored);
    static void BurstAt(lumora::LMRBasicObject* sprite, engine::Point target);

    lumora::LMRBasicObject* GetBird() const { return bird; }
    lumora::LMRBasicObject* GetWild() const { return wild; }
    engine::Point GetTarget() const { return target; }

private:
    lumora::LMRBasicObject* bird = nullptr;
    lumora::LMRBasicObject* wild = nullptr;
    engine::Point target;
    bool completed = false;
    float stepX = 0.0f;
    float stepY = 0.0f;
    int stepCounter = 0;
};

}  // namespace oxb
