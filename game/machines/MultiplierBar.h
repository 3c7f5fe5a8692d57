#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace lumora {
class LMRBasicObject;
}  // namespace lumora

namespace oxb {

class Multiplier;

enum bonusTypes : std::int32_t { BonusFire = 0, BonusIce = 1 };

// The bar beside a bonus game's reels: a frame, a fill cut at the current pip, and the pips "1x" to
// "8x", the current one at full size. The fire bar's pips stand from the bottom (1x) to the top,
// the ice bar's from the top down; both start on 1x. The fill is cut at the new pip at once, while
// the old pip shrinks and the new one grows over 10 frames. GL thread only.
class MultiplierBar : public engine::Object {
public:
    static constexpr const char* kSheet = "MultiplierBar";
    static constexpr int kPips = 8;

    MultiplierBar(bonusTypes type, engine::Point centre);
    // Gives the "MultiplierBar" texture back.
    ~MultiplierBar() override;

    // One pip up or down; nothing beyond 8x or below 1x.
    void IncreaseMultiplier();
    void DecreaseMultiplier();
    // Cuts the fill at the current pip's centre.
    void SetBar();
    void Draw();

    int GetShownMultiplier() const { return shownMultiplier; }
    bonusTypes GetBonusType() const { return bonusType; }
    Multiplier* GetPip(int multiplier) const;
    lumora::LMRBasicObject* GetFill() const { return barFill; }
    lumora::LMRBasicObject* GetFrame() const { return barFrame; }

private:
    void MoveTo(int multiplier);

    lumora::LMRBasicObject* barFill = nullptr;   // owned
    lumora::LMRBasicObject* barFrame = nullptr;  // owned
    engine::Dictionary* pips = nullptr;          // owned
    bonusTypes bonusType;
    std::int32_t shownMultiplier = 1;
};

}  // namespace oxb
