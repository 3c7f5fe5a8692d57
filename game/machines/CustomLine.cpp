/*
 * Paints the win lines of a spin in one stored colour and the pay-line preview in two fixed ones,
 * chosen by odd or even line index. The stored colour is read when a result is displayed, so
 * SetLineColor or UseElementColour has to run before that; a later change shows with the next
 * result.
 */
#include "game/machines/CustomLine.h"

#include <algorithm>

#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr float kOddLineColour[4] = {1.0f, 0.19f, 0.19f, 1.0f};
constexpr float kEvenLineColour[4] = {0.0f, 0.55f, 1.0f, 1.0f};
}  // namespace

void CustomLine::SetLineColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    lineColour_[0] = red;
    lineColour_[1] = green;
    lineColour_[2] = blue;
}

void CustomLine::UseElementColour() {
    const std::uint8_t* colour = GameUtils::GetInstance()->getCurrentElementType() == GameUtils::ElementFire
                                     ? kFireColour
                                     : kIceColour;
    SetLineColor(colour[0], colour[1], colour[2]);
}

void CustomLine::DisplayLineAnimationForResult(const kestrane::ResultData* result) {
    LineAnimation::DisplayLineAnimationForResult(result);
    // Runs after the base call so that these colours replace the ones set there. Bytes become
    // fractions, 140 giving about 0.55; a fourth component is left untouched.
    for (int n = 0; n < numberOfLinesWon; ++n) {
        for (int c = 0; c < 3; ++c) {
            lineColors[n][c] = static_cast<float>(lineColour_[c]) / 255.0f;
        }
    }
}

void CustomLine::DrawLines(int count) {
    const int lines = std::clamp(count, 0, kestrane::SlotLimits::kMaxLines);
    for (int i = 0; i < lines; ++i) {
        DrawPayLine(i, i % 2 == 1 ? kOddLineColour : kEvenLineColour);
    }
}

}  // namespace oxb
