#pragma once

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// One achievement badge of the statistics popup: the badge's picture with the shade
// "Achievements/Shade" over it while the achievement is not earned. Badge and shade share a centre.
class AchievementIcon : public lumora::LMRBasicObject {
public:
    static constexpr const char* kShadeFrame = "Achievements/Shade";

    AchievementIcon();
    ~AchievementIcon() override;

    void SetCenter(float x, float y) override;
    void Draw() override;

    bool isEarned() const { return earned_; }
    void setEarned(bool earned) { earned_ = earned; }
    const lumora::LMRBasicObject* GetShade() const { return shade_; }

private:
    lumora::LMRBasicObject* shade_;
    bool earned_ = false;
};

}  // namespace oxb
