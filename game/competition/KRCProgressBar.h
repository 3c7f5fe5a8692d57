#pragma once

namespace lumora {
class LMRBasicObject;
}

namespace oxb {

// The rewards club's five-module tier bar: module i is tier i's piece of art, shown by cropping its
// source rectangle from the left. The modules of passed tiers fill whole, the current tier's to the
// player's share of the tier (at least 5 %), one unit of width a frame, one module after the other.
// The modules are not owned: they are children of the popup.
class KRCProgressBar {
public:
    static constexpr int kModules = 5;

    // Takes the module and the width of its source rectangle as it is now.
    void SetModule(int index, lumora::LMRBasicObject* module);
    // The target widths for the player's tier, from the club's points and tier limits.
    void Create(int tier);
    // Back to the start: every module cropped to nothing.
    void StartProgress();
    // One frame of fill.
    void Update();

    // The player's share of the tier from the limits around it: 1 past the top (or for a range of
    // 0 or less), at least 0.05 unless below the lower limit.
    static float Fraction(double points, double lowerLimit, double upperLimit);

    float GetTargetWidth(int index) const { return targets_[index]; }
    float GetFullWidth(int index) const { return fullWidths_[index]; }
    int GetCurrentModule() const { return currentModule_; }
    bool IsComplete() const { return currentModule_ >= kModules; }

private:
    void crop(int index, float width);

    lumora::LMRBasicObject* modules_[kModules] = {};
    float fullWidths_[kModules] = {};
    float targets_[kModules] = {};
    int currentModule_ = kModules;
    float currentWidth_ = 0.0f;
};

}  // namespace oxb
