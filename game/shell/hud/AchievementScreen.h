#pragma once

#include <string>

#include "engine/base/Object.h"

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

// The achievement toast: a yellow-tinted banner with the achievement's icon and name that slides
// down into view over 14 updates, rests for 120 and slides back over 14. Owned and driven by the
// HUD; made once and reused. GL thread only.
class AchievementScreen : public engine::Object {
public:
    static constexpr float kHiddenOffset = 56.0f;
    static constexpr float kSlideStep = 4.0f;
    static constexpr int kInPlaceAt = 14;
    static constexpr int kSlideOutAt = 134;
    static constexpr int kDoneAt = 148;

    AchievementScreen();
    ~AchievementScreen() override;

    void SetAchievement(const std::string& achievementId, const std::string& name);
    void Update();
    void Draw();
    bool IsAchievementScreenActive() const { return achievementScreenActive_; }

    lumora::LMRBasicObject* icon() const { return icon_; }
    lumora::LMRBMFontLabel* nameLabel() const { return nameLabel_; }
    int frameCount() const { return frameCount_; }

private:
    void moveBy(float dy);

    lumora::LMRBMFontLabel* nameLabel_ = nullptr;
    lumora::LMRBasicObject* banner_ = nullptr;
    lumora::LMRBasicObject* icon_ = nullptr;
    bool achievementScreenActive_ = false;
    bool isSlidingIn_ = false;
    bool isSlidingOut_ = false;
    int frameCount_ = 0;
};

}  // namespace oxb
