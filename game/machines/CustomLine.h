#pragma once

#include <cstdint>

#include "studio/slots/LineAnimation.h"

namespace oxb {

// The game's win-line display: every win line of a spin in the colour of the player's element,
// and the pay-line preview in two alternating fixed colours.
class CustomLine : public kestrane::LineAnimation {
public:
    // The element colours the machines give it.
    static constexpr std::uint8_t kFireColour[3] = {255, 48, 48};
    static constexpr std::uint8_t kIceColour[3] = {0, 140, 255};

    void SetLineColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The line colour of the player's element: red for fire, blue for ice.
    void UseElementColour();
    const std::uint8_t* GetLineColor() const { return lineColour_; }

    void DisplayLineAnimationForResult(const kestrane::ResultData* result) override;
    void DrawLines(int count) override;

private:
    std::uint8_t lineColour_[3] = {255, 255, 255};
};

}  // namespace oxb
