#pragma once

#include "engine/base/Object.h"

namespace lumora {

// One glyph of a bitmap font, in points (already divided by the font's metric divisor).
class LMRFontLetter : public engine::Object {
public:
    int id = 0;  // the character code
    float width = 0.0f;
    float height = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xAdvance = 0.0f;
};

}  // namespace lumora
