#include "engine/render/FrameCapture.h"

#include <cstdint>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/textures/Image.h"

namespace engine {

bool captureFrame(RenderContext& context, const std::string& path) {
    std::vector<std::uint8_t> rgba;
    context.readPixels(rgba);
    // A window shows colour only; the surface's alpha (below 255 where blending left it) is dropped.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    std::string error;
    if (!Image::writePng(path, context.width(), context.height(), rgba.data(), true, &error)) {
        log(LogPriority::Error, "engine", "captureFrame: cannot write %s (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
