#pragma once

#include <cstdint>

namespace engine {

// Flags for GLState::enableVertexAttribs.
enum VertexAttribFlags : unsigned {
    kVertexAttribFlagNone = 0,
    kVertexAttribFlagPosition = 1u << 0,
    kVertexAttribFlagColor = 1u << 1,
    kVertexAttribFlagTexCoord = 1u << 2,
    kVertexAttribFlagPosColorTex =
        kVertexAttribFlagPosition | kVertexAttribFlagColor | kVertexAttribFlagTexCoord,
};

struct ScissorBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The GL state the engine changes often, cached so that redundant calls are skipped: the program in
// use, the texture bound to unit 0, the enabled vertex attributes, the blend function, the scissor
// test. invalidate() forgets the cache (a new context, or code that called GL directly).
class GLState {
public:
    static void useProgram(unsigned program);
    static void deleteProgram(unsigned program);
    // Binds on unit 0 (making unit 0 active) and records it.
    static void bindTexture2D(unsigned texture);
    // Binds on another unit, then makes unit 0 active again; unit 0's record is kept.
    static void bindTexture2DN(unsigned unit, unsigned texture);
    static void deleteTexture(unsigned texture);
    static unsigned boundTexture2D() { return boundTexture_; }

    static void enableVertexAttribs(unsigned flags);
    static unsigned enabledVertexAttribs() { return attribFlags_; }

    static void blendFunc(unsigned source, unsigned destination);
    // GL_ONE, GL_ONE_MINUS_SRC_ALPHA: textures hold premultiplied alpha.
    static void blendDefault();
    static bool blendIsDefault();

    static void enableScissor(int x, int y, int width, int height);
    static void disableScissor();
    static bool scissorEnabled() { return scissorEnabled_; }
    static ScissorBox scissorBox() { return scissorBox_; }

    // The viewport, recorded by every engine path that sets it, so that a draw can tell where its
    // quad lands in pixels without asking GL. All zero until one is set.
    static void setViewport(int x, int y, int width, int height);
    static ScissorBox viewport() { return viewport_; }

    static void invalidate();

    // Off, the frame's draw calls stop short of GL and the frame's clear and flush are skipped, while
    // every Draw still runs its own work (animation frames, tweens and counters kept there): a long
    // run that reads no pixels steps the same frames at a fraction of the cost. invalidate() keeps it.
    static void setDrawsEnabled(bool enabled) { drawsEnabled_ = enabled; }
    static bool drawsEnabled() { return drawsEnabled_; }

private:
    static unsigned program_;
    static unsigned boundTexture_;
    static unsigned attribFlags_;
    static unsigned blendSource_;
    static unsigned blendDestination_;
    static bool scissorEnabled_;
    static ScissorBox scissorBox_;
    static ScissorBox viewport_;
    static bool drawsEnabled_;
};

}  // namespace engine
