/*
 * Finds where a rectangle of the current model-view space lands on the surface. SurfaceBox
 * projects the corners, takes their bounds, cuts these to the scissor box and only then flips y.
 * It reads the matrix stack as it stands, so the object's transform must still be set.
 */
#include "LMREngine/Display/LMRDrawProbe.h"

#include <algorithm>

#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Director.h"

namespace lumora {

LMRDrawProbe* LMRDrawProbe::installed_ = nullptr;

bool LMRDrawProbe::SurfaceBox(const engine::Rect& local, engine::Rect& box) {
    if (local.size.width <= 0.0f || local.size.height <= 0.0f) {
        return false;
    }
    const engine::Size surface = engine::Director::instance().winSize();
    const engine::Matrix4 toClip = engine::MatrixStack::instance().modelViewProjection();
    const float corners[4][2] = {{local.minX(), local.minY()},
                                 {local.maxX(), local.minY()},
                                 {local.minX(), local.maxY()},
                                 {local.maxX(), local.maxY()}};
    // Pixels with y up, as GL's window coordinates and the scissor box are.
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    // Turning can make any corner the outermost, so all four are tested, the first one seeding the
    // bounds.
    for (int i = 0; i < 4; ++i) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        toClip.transformPoint(corners[i][0], corners[i][1], 0.0f, x, y, z);
        // Clip space runs from -1 to 1: x = 0 on a surface 960 wide gives 480.
        x = (x + 1.0f) * 0.5f * surface.width;
        y = (y + 1.0f) * 0.5f * surface.height;
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x : std::max(right, x);
        bottom = i == 0 ? y : std::min(bottom, y);
        top = i == 0 ? y : std::max(top, y);
    }
    if (engine::GLState::scissorEnabled()) {
        const engine::ScissorBox scissor = engine::GLState::scissorBox();
        left = std::max(left, static_cast<float>(scissor.x));
        right = std::min(right, static_cast<float>(scissor.x + scissor.width));
        bottom = std::max(bottom, static_cast<float>(scissor.y));
        top = std::min(top, static_cast<float>(scissor.y + scissor.height));
    }
    // Nothing is left after the cut; box keeps the caller's value.
    if (right <= left || top <= bottom) {
        return false;
    }
    // The origin moves to the top left: with height 640, top 600 and bottom 500, y is 40 and the
    // height 100.
    box = engine::Rect{{left, surface.height - top}, {right - left, top - bottom}};
    return true;
}

}  // namespace lumora
