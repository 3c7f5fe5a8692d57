#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Geometry.h"

namespace oxb {

enum ExpandingWildType : std::int32_t {
    ExpandingWildFire = 0,
    ExpandingWildIce = 1,
};

// The picture of one expanded wild column: the fire bird with its explosion, or the ice bear. A
// start animation, then a loop; the cold-wilds machines change one into the other. Art whose sheet
// is missing counts as played at once, so a machine never waits on a picture it cannot show.
class GHExpandingWildsAnimation : public lumora::LMRBasicObject {
public:
    static constexpr const char* kFireStartSheet = "WildAnimation/WildFireStartAnimation";
    static constexpr const char* kFireLoopSheet = "WildAnimation/WildFireLoopAnimation";
    static constexpr const char* kFireIceSheet = "WildAnimation/WildFireIceAnimation";
    static constexpr const char* kIceSheet = "WildAnimation/WildIceAnimation";
    static constexpr const char* kIceFireStartSheet = "WildAnimation/WildIceFireStartAnimation";
    static constexpr const char* kIceFireLoopSheet = "WildAnimation/WildIceFireLoopAnimation";
    static constexpr float kSpeed = 0.5f;
    static constexpr float kScale = 2.0f;

    explicit GHExpandingWildsAnimation(ExpandingWildType type);
    ~GHExpandingWildsAnimation() override;

    void StartAnimation(engine::Point point);
    bool GetAnimationInitiated() const { return isInitiated; }
    bool IsAnimationComplete() const;
    void Update();
    void Draw() override;
    void ResetAnimation();
    void ChangeType();

    ExpandingWildType GetType() const { return type; }
    bool IsIntroEnded() const { return isIntroEnded; }
    bool IsChanged() const { return isChanged; }
    std::uint32_t GetLoopSoundId() const { return loopSoundId; }
    lumora::LMRBasicObject* GetMainObject() const { return mainObject; }
    engine::Point GetStartPoint() const { return startPoint; }

private:
    // Plays the named animation of the sheet on the object; false when the sheet holds no such art.
    static bool PlayOn(lumora::LMRBasicObject* object, const std::string& animation, const char* sheet,
                       int repeatCount);
    void LoadSheet(const char* sheet);
    // The main object shows the last frame of its animation (or has no art to show).
    bool MainAtLastFrame() const;
    void StopLoopSound();

    lumora::LMRBasicObject* mainObject = nullptr;
    lumora::LMRBasicObject* birdObject = nullptr;
    lumora::LMRBasicObject* explosionObject = nullptr;
    ExpandingWildType type;
    bool isIntroEnded = false;
    bool isInitiated = false;
    bool isChangeEnded = false;
    bool isChanged = false;
    engine::Point startPoint;
    std::uint32_t loopSoundId = 0;
    bool mainHasArt_ = false;
    // The sheet textures this picture holds a reference to, released with it.
    std::vector<std::string> loadedSheets_;
};

}  // namespace oxb
