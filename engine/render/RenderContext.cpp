/*
 * Reads the surface back into a buffer resized to four bytes per pixel, and leaves that surface
 * bound as the framebuffer.
 */
#include "engine/render/RenderContext.h"

#include <GLES2/gl2.h>

namespace engine {

void RenderContext::readPixels(std::vector<std::uint8_t>& rgba) {
    rgba.resize(static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * 4u);
    bindSurface();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width(), height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

}  // namespace engine
