#pragma once

#include <array>
#include <ctime>
#include <string>

#include "game/shell/base/PopUp.h"

namespace lumora {
class ProfilePicLoader;
}

namespace oxb {

class AchievementIcon;

// The player's profile popup, in two modes switched by its tab buttons. Statistics: the player's
// id, counters, joining date and level beside the profile picture. Achievements: the 29 badges in a
// clipped grid of four columns, earned ones without their shade, scrolled by dragging the grid (one
// to one, with a fling when the finger lifts) or the scroll pip (the grid moves by the scroll
// ratio per pip unit). The pip and the grid never pass their ends.
class StatsScreen : public PopUp {
public:
    static constexpr int kBadgeCount = 29;
    static constexpr int kColumns = 4;
    static constexpr float kGridLeft = 100.0f;
    static constexpr float kGridTop = 180.0f;
    static constexpr float kPitch = 90.0f;
    static constexpr float kFlingSpeed = 10.0f;
    // The clip of the badges, in world units.
    static constexpr float kClipX = 0.0f;
    static constexpr float kClipY = 16.0f;
    static constexpr float kClipWidth = 480.0f;
    static constexpr float kClipHeight = 235.0f;

    StatsScreen();
    ~StatsScreen() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void DrawPopUp() override;

    void SetStatsMode();
    void SetAchievementMode();
    // Moves the pip by dy (held to its travel) and the grid by the matching amount.
    void Scroll(float dy);
    // Month, day and four-digit year in the device's calendar: "3 - 1 - 2015".
    static std::string GetFormattedDate(long seconds);

    bool isStatsMode() const { return mode_; }
    bool isFlinging() const { return flinging_; }
    float getFlingVelocity() const { return flingVelocity_; }
    float getScrollRatio() const { return scrollRatio_; }
    float getPipTop() const { return pipTop_; }
    float getPipBottom() const { return pipBottom_; }
    const AchievementIcon* getBadge(int index) const { return badges_.at(static_cast<std::size_t>(index)); }
    const lumora::LMRBasicObject* getPip() const { return pip_; }
    const engine::Array* getStatsObjects() const { return statsObjects_; }
    const engine::Array* getAchievementObjects() const { return achievementObjects_; }
    lumora::ProfilePicLoader* getProfilePicture() const { return profilePicture_; }

private:
    void makeBadges();
    void setUpPip();
    // Scrolls the grid by that many grid units; nothing while the pip has no travel.
    void scrollGrid(float units);
    void showObjects(const engine::Array* objects, bool visible);
    lumora::LMRBasicObject* addValueLabel(const std::string& name, int x, int y, int w);
    std::string valueText(const std::string& name) const;

    bool mode_ = true;
    engine::Array* statsObjects_;
    engine::Array* achievementObjects_;
    std::array<AchievementIcon*, kBadgeCount> badges_{};
    lumora::LMRBasicObject* pip_ = nullptr;               // a display child
    lumora::LMRBasicObject* dragArea_ = nullptr;          // a display child
    lumora::ProfilePicLoader* profilePicture_ = nullptr;  // a display child
    float pipTop_ = 0.0f;
    float pipBottom_ = 0.0f;
    float scrollRatio_ = 0.0f;
    bool pipDragging_ = false;
    float pipLastY_ = 0.0f;
    bool gridDragging_ = false;
    int lastY_ = 0;
    int lastDelta_ = 0;
    bool flinging_ = false;
    float flingVelocity_ = 0.0f;
    bool achievementsLoaded_ = false;
};

}  // namespace oxb
