#pragma once

#include "game/shell/base/PopUp.h"

namespace kestrane {
class DefaultBetUIVO;
}
namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

// The short notice of the bet a machine has set: it slides up from below over a lighter dim,
// shows the three texts of the "defaultBetUI" sheet's first row one after another (the amount
// with the third) and closes itself. Counted frames start once the slide-in is over: the second
// text at 90, the third at 180, closing at 340. It has no frame and no close button, so the back
// key closes it at once.
class DefaultBetUIPopUp : public PopUp {
public:
    static constexpr int kSlideInUpdates = 50;
    static constexpr float kDimAlpha = 0.4f;

    explicit DefaultBetUIPopUp(int amount);
    ~DefaultBetUIPopUp() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void StartTweenIn() override;
    // Slides instead of growing: at scale 0 the notice sits a design height below its place.
    void ApplyGLTransformations() override;

    int GetFrameCounter() const { return frameCounter_; }
    int GetPhase() const { return phase_; }
    lumora::LMRBMFontLabel* GetTextLabel() const { return textLabel_; }
    lumora::LMRBMFontLabel* GetAmountLabel() const { return amountLabel_; }

private:
    // The row's text of that column; empty without a row.
    std::string rowText(int column) const;

    int frameCounter_ = 0;
    int amount_;
    int phase_ = 0;
    kestrane::DefaultBetUIVO* texts_ = nullptr;    // retained; null when the sheet has no row
    lumora::LMRBMFontLabel* textLabel_ = nullptr;  // display children
    lumora::LMRBMFontLabel* amountLabel_ = nullptr;
};

}  // namespace oxb
