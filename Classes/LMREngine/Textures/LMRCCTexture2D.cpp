/*
 * Builds one textured quad per call and draws it either through the engine texture or, for masks,
 * with direct GL calls. Both paths share ComputeQuad for the geometry, repeat one colour over the
 * four corners and show the result to the optional observer before drawing. A null texture, a null
 * program or disabled drawing ends a call before any of that. The masked path sets up program,
 * uniforms and texture units itself and makes unit 0 active again at the end.
 */
#include "LMREngine/Textures/LMRCCTexture2D.h"

#include <GLES2/gl2.h>

#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/textures/Texture2D.h"

namespace lumora {

// The mask is sampled at the picture's own texture coordinates, so both textures must share one
// layout. Its alpha scales all four channels, colour as well as opacity. The uniform names have to
// match those looked up in the masked drawing.
const char* const LMRMask_frag =
    "#ifdef GL_ES\n"
    "precision lowp float;\n"
    "#endif\n"
    "varying vec2 v_texCoord;\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "uniform sampler2D u_texture;\n"
    "uniform sampler2D u_clearTexture;\n"
    "void main()\n"
    "{\n"
    "gl_FragColor =  texture2D(u_texture, v_texCoord) * v_fragmentColor * texture2D(u_clearTexture, "
    "v_texCoord).a;\n"
    "}\n";

namespace {

// Shared by every draw in the process; null means no observer.
LMRCCTexture2D::QuadObserver gObserver = nullptr;

// Corner runs from 0 to 3, with three floats per vertex; z stays 0 as the quads are flat.
void setCorner(float* vertices, int corner, float x, float y) {
    vertices[corner * 3] = x;
    vertices[corner * 3 + 1] = y;
    vertices[corner * 3 + 2] = 0.0f;
}

// GL expects a colour per vertex, so the one colour is written four times.
void fillColours(const float colour[4], float colours[16]) {
    for (int i = 0; i < 4; ++i) {
        colours[i * 4] = colour[0];
        colours[i * 4 + 1] = colour[1];
        colours[i * 4 + 2] = colour[2];
        colours[i * 4 + 3] = colour[3];
    }
}

// Stride 0 means tightly packed values. These are client-side arrays that GL reads only at the
// draw call, so quad and colours must live until then, and no array buffer may be bound.
void setPointers(const LMRQuadGeometry& quad, const float colours[16]) {
    glVertexAttribPointer(engine::kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, quad.vertices);
    glVertexAttribPointer(engine::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, quad.texCoords);
    glVertexAttribPointer(engine::kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colours);
}

}  // namespace

void LMRCCTexture2D::SetShaderProgram(engine::Texture2D* texture) {
    if (texture != nullptr) {
        texture->setShaderProgram(engine::ShaderCache::instance().positionTextureColor());
    }
}

void LMRCCTexture2D::ComputeQuad(const engine::Texture2D& texture, const LMRRectangle& source, float px,
                                 float py, float scaleX, float scaleY, bool flipX, bool flipY, bool skewed,
                                 const LMRSkewParams& skew, bool rotated, LMRQuadGeometry& out) {
    const float x = source.x;
    const float y = source.y;
    const float w = source.width;
    const float h = source.height;
    const float W = w * scaleX;
    const float H = h * scaleY;
    float* v = out.vertices;
    // Mirroring swaps corner positions and leaves the texture coordinates alone. With a 100 by 40
    // source, scales 2 and 1 and position (10, 20), corner 0 lies at (10, 20) unmirrored and at
    // (210, 20) with flipX. Any flip takes precedence over skew, whose insets are then not
    // applied.
    if (flipX && flipY) {
        setCorner(v, 0, px + W, py + H);
        setCorner(v, 1, px, py + H);
        setCorner(v, 2, px + W, py);
        setCorner(v, 3, px, py);
    } else if (flipX) {
        setCorner(v, 0, px + W, py);
        setCorner(v, 1, px, py);
        setCorner(v, 2, px + W, py + H);
        setCorner(v, 3, px, py + H);
    } else if (flipY) {
        setCorner(v, 0, px, py + H);
        setCorner(v, 1, px + W, py + H);
        setCorner(v, 2, px, py);
        setCorner(v, 3, px + W, py);
    } else if (skewed) {
        // The side insets scale the source height by scale x and the bottom and top ones the width by
        // scale y; skewed art is made for that.
        const float a0 = (1.0f - skew.left) * h * scaleX * 0.5f;
        const float a1 = (1.0f - skew.right) * h * scaleX * 0.5f;
        const float b2 = (1.0f - skew.bottom) * w * scaleY * 0.5f;
        const float b3 = (1.0f - skew.top) * w * scaleY * 0.5f;
        setCorner(v, 0, px + b2, py + a0);
        setCorner(v, 1, px + W - b2, py + a1);
        setCorner(v, 2, px + b3, py + H - a0);
        setCorner(v, 3, px + W - b3, py + H - a1);
    } else {
        setCorner(v, 0, px, py);
        setCorner(v, 1, px + W, py);
        setCorner(v, 2, px, py + H);
        setCorner(v, 3, px + W, py + H);
    }

    // Converts source pixels to texture coordinates: with 512 pixels across and maxS 1, u = 128
    // becomes 0.25. The texture's pixel sizes must not be zero, as they are divisors.
    const float sPerPixel = texture.maxS() / static_cast<float>(texture.pixelsWide());
    const float tPerPixel = texture.maxT() / static_cast<float>(texture.pixelsHigh());
    float* t = out.texCoords;
    auto setCoord = [t, sPerPixel, tPerPixel](int corner, float u, float vv) {
        t[corner * 2] = u * sPerPixel;
        t[corner * 2 + 1] = vv * tPerPixel;
    };
    // A rotated frame lies in the sheet turned a quarter clockwise, while w and h remain the
    // upright size. It therefore covers h across and w down: for w 100 and h 40 at (0, 0), corner
    // 1 reads (0, 100) and corner 2 reads (40, 0).
    if (rotated) {
        setCoord(0, x, y);
        setCoord(1, x, y + w);
        setCoord(2, x + h, y);
        setCoord(3, x + h, y + w);
    } else {
        // The source counts y downwards from the top, so corners 0 and 1, at the lower drawing y,
        // take the bottom row y + h.
        setCoord(0, x, y + h);
        setCoord(1, x + w, y + h);
        setCoord(2, x, y);
        setCoord(3, x + w, y);
    }
}

void LMRCCTexture2D::drawStretchedTextureAtPosition(engine::Texture2D* texture, const LMRRectangle* source,
                                                    const LMRVector2* position, float scaleX, float scaleY,
                                                    bool flipX, bool flipY, float /*alpha*/, bool skewed,
                                                    const LMRSkewParams& skew, bool rotated,
                                                    const float colour[4]) {
    // Only the texture side is checked; source and position are dereferenced below and must not be
    // null.
    if (texture == nullptr || texture->shaderProgram() == nullptr || !engine::GLState::drawsEnabled()) {
        return;
    }
    LMRQuadGeometry quad;
    ComputeQuad(*texture, *source, position->x, position->y, scaleX, scaleY, flipX, flipY, skewed, skew,
                rotated, quad);
    float colours[16];
    fillColours(colour, colours);
    if (gObserver != nullptr) {
        gObserver(quad, colours);
    }
    // The engine binds the texture on unit 0 and draws the strip with the texture's own program.
    texture->drawQuad(quad.vertices, quad.texCoords, colours);
}

void LMRCCTexture2D::drawStretchedTextureAtPositionWithMask(
    engine::Texture2D* texture, const LMRRectangle* source, const LMRVector2* position, float scaleX,
    float scaleY, bool flipX, bool flipY, float /*alpha*/, bool skewed, const LMRSkewParams& skew,
    bool rotated, const float colour[4], unsigned maskTexture) {
    // Passes on the texture's own program. A null texture yields a null program, and the overload
    // below then returns without drawing.
    drawStretchedTextureAtPositionWithMask(texture, source, position, scaleX, scaleY, flipX, flipY, 0.0f,
                                           skewed, skew, rotated, colour, maskTexture,
                                           texture != nullptr ? texture->shaderProgram() : nullptr);
}

void LMRCCTexture2D::drawStretchedTextureAtPositionWithMask(
    engine::Texture2D* texture, const LMRRectangle* source, const LMRVector2* position, float scaleX,
    float scaleY, bool flipX, bool flipY, float /*alpha*/, bool skewed, const LMRSkewParams& skew,
    bool rotated, const float colour[4], unsigned maskTexture, engine::ShaderProgram* program) {
    if (texture == nullptr || program == nullptr || !engine::GLState::drawsEnabled()) {
        return;
    }
    LMRQuadGeometry quad;
    ComputeQuad(*texture, *source, position->x, position->y, scaleX, scaleY, flipX, flipY, skewed, skew,
                rotated, quad);
    float colours[16];
    fillColours(colour, colours);
    if (gObserver != nullptr) {
        gObserver(quad, colours);
    }
    engine::GLState::enableVertexAttribs(engine::kVertexAttribFlagPosColorTex);
    // The program must be current before its uniforms are set, because GL writes uniforms to the
    // program in use.
    program->use();
    program->setUniformsForBuiltins();
    const int pictureUniform = program->uniformLocation("u_texture");
    const int maskUniform = program->uniformLocation("u_clearTexture");
    // The picture goes on unit 0 and the mask on unit 1, matching the sampler values 0 and 1 set
    // beside each binding.
    engine::GLState::bindTexture2D(texture->name());
    program->setUniform1i(pictureUniform, 0);
    engine::GLState::bindTexture2DN(1, maskTexture);
    program->setUniform1i(maskUniform, 1);
    setPointers(quad, colours);
    // Four strip vertices make two triangles, corners 0, 1, 2 and corners 1, 2, 3, which is why
    // the corners go row by row and not around the edge.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Later binds that do not choose a unit would otherwise risk replacing the mask's unit instead
    // of the picture's.
    glActiveTexture(GL_TEXTURE0);
}

engine::ShaderProgram* LMRCCTexture2D::CreateMaskShaderProgram() {
    // The vertex stage has to supply the v_texCoord and v_fragmentColor varyings that the mask
    // shader reads.
    return engine::ShaderProgram::createWithSources(engine::ShaderCache::positionTextureColorVertexSource(),
                                                    LMRMask_frag);
}

void LMRCCTexture2D::SetQuadObserverForTesting(QuadObserver observer) {
    gObserver = observer;
}

}  // namespace lumora
