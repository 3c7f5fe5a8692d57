#pragma once

#include <cstdint>

#include "engine/base/Object.h"

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

// One fire bird of the instant-money pick: it flies in from a side of the screen for 60 frames,
// bursts at its place and settles as a still fire bird that a touch can pick; revealed, it shows
// its prize. GL thread only.
class Bird : public engine::Object {
public:
    static constexpr int kFlightFrames = 60;
    static constexpr const char* kSheet = "WildAnimation/RandomWildBirdFireAnimation";
    static constexpr const char* kFireBirdSheet = "SymbolsAndAnimations/FireBird";

    // Settles at (x, y); the start point comes from the cosmetic stream.
    Bird(int value, int x, int y);
    ~Bird() override;

    void Update();
    void Draw();
    void Reveal();
    // The sprite shows the last frame of its current animation.
    bool IsAnimationOver() const;
    // A touch on the settled, unrevealed bird picks it.
    bool BirdTouched(int x, int y);

    int GetValue() const { return value; }
    bool IsRevealed() const { return revealed; }
    bool IsSettled() const { return settled; }
    lumora::LMRBasicObject* GetSprite() const { return sprite; }
    lumora::LMRBMFontLabel* GetLabel() const { return label; }

private:
    lumora::LMRBasicObject* sprite = nullptr;
    lumora::LMRBMFontLabel* label = nullptr;
    bool revealed = false;
    bool settled = false;
    int stepCounter = 0;
    int value = 0;
    int targetX = 0;
    int targetY = 0;
    int stepX = 0;
    int stepY = 0;
};

}  // namespace oxb
