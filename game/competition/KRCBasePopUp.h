#pragma once

#include <cstdint>
#include <string>

#include "game/competition/KRCProgressBar.h"
#include "game/shell/base/PopUp.h"

namespace oxb {

// The base of the rewards club's popups: the common art of the layout "KRCBasePopUp", the pointer
// over the player's tier bobbing up and down, and the five-module tier bar that fills once the
// popup has grown in. The tier is read once, when the popup is laid out. GL thread only.
class KRCBasePopUp : public PopUp {
public:
    static constexpr const char* kLayout = "KRCBasePopUp";
    static constexpr float kHoverStep = 0.1f;
    static constexpr float kHoverLow = -3.0f;
    static constexpr float kHoverHigh = 2.0f;

    // The word of tiers 0 to 4 in layout names and texts ("Bronze" ... "Kestrane"); empty beyond.
    static const char* TierWord(int tier);

    // The tier, the hover at its start, the base layout (through the subclass's hook), the tween in.
    void LoadContent() override;
    // The hover advances every frame, tweening or not; nothing moves here.
    void Update(std::int64_t milliseconds) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    // Once grown in: one frame of the bar's fill.
    void HoverPointer();
    // Once grown in: the pointer moved by this frame's hover step.
    void UpdateProgressBar();
    // The first five "_Bar" objects of the layout list become the bar's modules, in order; then the
    // bar is made for the tier and started. Right after the base layout.
    void SetProgressBars();

    int GetTier() const { return tier_; }
    float GetHoverOffset() const { return hoverOffset_; }
    float GetHoverStep() const { return hoverStep_; }
    lumora::LMRBasicObject* GetTierPointer() const { return tierPointer_; }
    const KRCProgressBar& GetProgressBar() const { return progressBar_; }

protected:
    static bool Holds(const std::string& text, const char* part) {
        return text.find(part) != std::string::npos;
    }
    // The frame of the welcome and tier-up popups: the hover, the bar's fill, the pointer's step.
    void UpdateBarAndPointer(std::int64_t milliseconds);
    // Closing with its analytics line ("close_" and the popup's name), logged once.
    void ClosePopUpLogged(const char* popup);
    // A still object of the frame path, centred on the point, shown.
    lumora::LMRBasicObject* MakeStill(const std::string& path, int x, int y);

private:
    bool rising_ = false;
    bool falling_ = true;
    float hoverOffset_ = 0.0f;
    lumora::LMRBasicObject* tierPointer_ = nullptr;  // a display child
    KRCProgressBar progressBar_;
    float hoverStep_ = -kHoverStep;

protected:
    int tier_ = 0;
};

}  // namespace oxb
