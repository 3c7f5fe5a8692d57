#pragma once

#include <string>

namespace engine {

class RenderContext;

// Reads the context's surface back and writes it as an opaque RGBA PNG, top row first. Call after the
// frame is drawn and before it is presented (a window's back buffer is undefined after a swap).
bool captureFrame(RenderContext& context, const std::string& path);

}  // namespace engine
