#pragma once

#include "engine/base/Object.h"

namespace lumora {

// The framework's rectangle object. It attaches no meaning to its corner: display objects read
// (x, y) as the lower-left corner on screen and as the top-left corner in a texture.
class LMRRectangle : public engine::Object {
public:
    LMRRectangle() = default;

    void CreateFrom(float newX, float newY, float newWidth, float newHeight) {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    void CopyFromRectangle(const LMRRectangle* other) {
        CreateFrom(other->x, other->y, other->width, other->height);
    }

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace lumora
