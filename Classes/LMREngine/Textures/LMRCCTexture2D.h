#pragma once

namespace engine {
class ShaderProgram;
class Texture2D;
}  // namespace engine

namespace lumora {

class LMRRectangle;
class LMRVector2;

// How far each edge of a skewed quad keeps its length: left, right, bottom, top; 1 is full length.
struct LMRSkewParams {
    float left = 1.0f;
    float right = 1.0f;
    float bottom = 1.0f;
    float top = 1.0f;
};

// The four corners of a quad as handed to GL: (x, y, z) and (s, t) per vertex, in strip order.
struct LMRQuadGeometry {
    float vertices[12];
    float texCoords[8];
};

extern const char* const LMRMask_frag;

// Quad drawing on an engine texture: stretched, mirrored, skewed, from a straight or rotated sheet
// frame, plainly or through a mask. It holds no state of its own.
class LMRCCTexture2D {
public:
    LMRCCTexture2D() = delete;

    // Gives the texture the engine's standard position-texture-colour program.
    static void SetShaderProgram(engine::Texture2D* texture);

    // The source rectangle is in texture pixels (top-left origin), the position in drawing space.
    // The alpha argument is not read: the colour (r, g, b, a) already carries the opacity.
    static void drawStretchedTextureAtPosition(engine::Texture2D* texture, const LMRRectangle* source,
                                               const LMRVector2* position, float scaleX, float scaleY,
                                               bool flipX, bool flipY, float alpha, bool skewed,
                                               const LMRSkewParams& skew, bool rotated,
                                               const float colour[4]);
    // The same, with the mask texture's alpha multiplying the picture (the texture's program must be
    // a mask program, see CreateMaskShaderProgram).
    static void drawStretchedTextureAtPositionWithMask(engine::Texture2D* texture, const LMRRectangle* source,
                                                       const LMRVector2* position, float scaleX, float scaleY,
                                                       bool flipX, bool flipY, float alpha, bool skewed,
                                                       const LMRSkewParams& skew, bool rotated,
                                                       const float colour[4], unsigned maskTexture);
    // The same through the given mask program instead of the texture's own, so the texture's
    // program stays as it is for every other object drawing it.
    static void drawStretchedTextureAtPositionWithMask(engine::Texture2D* texture, const LMRRectangle* source,
                                                       const LMRVector2* position, float scaleX, float scaleY,
                                                       bool flipX, bool flipY, float alpha, bool skewed,
                                                       const LMRSkewParams& skew, bool rotated,
                                                       const float colour[4], unsigned maskTexture,
                                                       engine::ShaderProgram* program);

    // The vertices and texture coordinates both drawing operations hand to GL.
    static void ComputeQuad(const engine::Texture2D& texture, const LMRRectangle& source, float px, float py,
                            float scaleX, float scaleY, bool flipX, bool flipY, bool skewed,
                            const LMRSkewParams& skew, bool rotated, LMRQuadGeometry& out);

    // A new program (owned by the caller) of the standard vertex stage and LMRMask_frag; null when
    // GL refuses it.
    static engine::ShaderProgram* CreateMaskShaderProgram();

    // Test seam: called with each quad just before it is drawn; null switches it off.
    using QuadObserver = void (*)(const LMRQuadGeometry& quad, const float colours[16]);
    static void SetQuadObserverForTesting(QuadObserver observer);
};

}  // namespace lumora
