#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "studio/slots/ReelStripSimulator.h"

namespace lumora {
class LMRBasicObject;
}

namespace oxb {

// The reel display of the game's 5-reel machines: the engine's reels with a gentler top speed and
// a deeper stop, no speed-up on quick stop, a quick stop that keeps the reels stopping left to
// right, anticipation on the fire-bonus and ice-bonus symbols, fire art for the wilds of reel 2
// and ice art for those of reel 4, symbol art from the family's shared folder, and a border shadow
// drawn under the reels, all with the camera at the origin.
class CustomReelTweener : public kestrane::ReelStripSimulator {
public:
    // The shared art folder under the documents folder and the packaged border sheet.
    static constexpr const char* kSharedSymbolFolder = "SymbolsAndAnimations";
    static constexpr const char* kBorderSheet = "Border";
    static constexpr const char* kBorderFrame = "Border/BorderShadow";

    // machineFolder is the machine's folder path ending with its separator.
    explicit CustomReelTweener(const std::string& machineFolder);
    ~CustomReelTweener() override;

    void Draw() override;
    void HandleBonusWinAnticipation() override;
    void UpdateTweenVelocityForReel(int reel, bool stopping) override;
    void PruneReelStripsForQuickStop() override;
    std::string GetSymbolKeyForReel(int reel, int symbol, int repeat) const override;
    kestrane::SlotSymbol* GetSymbolForReel(int reel, int symbol, int repeat) const override;
    void LoadContent() override;
    void UnloadContent() override;
    void SetPayTableData() override;
    void OnSpinStart() override {}
    void OnSpinStop() override;

    static float Clamp(float value, float low, float high);
    static float FollowValue(float current, float target, float divisor);
    // A device acceleration: the target tilt, and the smoothed tilt a third of the way to it.
    void SetOrientation(double x, double y, double z);
    // The camera offset the machine draws with: the tilt times 0, so the origin.
    engine::Point GetOrientationValues() const;
    // Plays the win animation of every cell holding that bonus symbol.
    void PlayFireBonusSymbolAnimation();
    void PlayIceBonusSymbolAnimation();

    const lumora::LMRBasicObject* GetBorderShadow() const { return borderShadow_; }

protected:
    std::string SymbolArtFolder() const override;
    // The reels themselves, drawn over the border with the camera at the origin.
    virtual void DrawReels() { ReelStripSimulator::Draw(); }

private:
    void PlayBonusSymbolAnimation(int symbol);
    void ReleaseBorderShadow();

    float smoothedTilt_[3] = {0.0f, 0.0f, 0.0f};
    float targetTilt_[3] = {0.0f, 0.0f, 0.0f};
    lumora::LMRBasicObject* borderShadow_ = nullptr;  // owned
    bool borderLoaded_ = false;
    // The wild's art by reel, resolved at LoadContent: "9f", "9i" and "10".
    kestrane::SlotSymbol* fireWild_ = nullptr;
    kestrane::SlotSymbol* iceWild_ = nullptr;
    kestrane::SlotSymbol* plainWild_ = nullptr;
};

}  // namespace oxb
