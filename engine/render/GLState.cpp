/*
 * Remembers the last values given to GL in static members and skips the call when a program,
 * texture, attribute set or blend pair is already in place. Scissor and viewport calls always
 * reach GL; their records are there to be read back. The records describe one context at a time
 * and hold only while changes go through this class or are followed by invalidate().
 */
#include "engine/render/GLState.h"

#include <GLES2/gl2.h>

#include "engine/render/ShaderProgram.h"

namespace engine {

// Values no GL call returns, so the first real call is never skipped.
constexpr unsigned kUnknown = 0xFFFFFFFFu;

unsigned GLState::program_ = kUnknown;
unsigned GLState::boundTexture_ = kUnknown;
unsigned GLState::attribFlags_ = kUnknown;
unsigned GLState::blendSource_ = kUnknown;
unsigned GLState::blendDestination_ = kUnknown;
bool GLState::scissorEnabled_ = false;
ScissorBox GLState::scissorBox_;
ScissorBox GLState::viewport_;
bool GLState::drawsEnabled_ = true;

void GLState::useProgram(unsigned program) {
    if (program != program_) {
        program_ = program;
        glUseProgram(program);
    }
}

void GLState::deleteProgram(unsigned program) {
    // GL may give a freed name to a new program; with the old record kept, useProgram() would skip
    // selecting it.
    if (program == program_) {
        program_ = kUnknown;
    }
    glDeleteProgram(program);
}

void GLState::bindTexture2D(unsigned texture) {
    if (texture != boundTexture_) {
        boundTexture_ = texture;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
}

void GLState::bindTexture2DN(unsigned unit, unsigned texture) {
    if (unit == 0) {
        bindTexture2D(texture);
        return;
    }
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    // bindTexture2D() does not select a unit when the texture is already recorded, so unit 0 must
    // be the active one on return.
    glActiveTexture(GL_TEXTURE0);
}

void GLState::deleteTexture(unsigned texture) {
    // Deleting a bound texture makes GL bind 0 in its place, and the name may be used again, so
    // the record no longer holds.
    if (texture == boundTexture_) {
        boundTexture_ = kUnknown;
    }
    glDeleteTextures(1, &texture);
}

void GLState::enableVertexAttribs(unsigned flags) {
    const unsigned previous = attribFlags_;
    attribFlags_ = flags;
    const struct {
        unsigned flag;
        unsigned index;
    } attributes[] = {{kVertexAttribFlagPosition, kVertexAttribPosition},
                      {kVertexAttribFlagColor, kVertexAttribColor},
                      {kVertexAttribFlagTexCoord, kVertexAttribTexCoord}};
    for (const auto& attribute : attributes) {
        const bool wanted = (flags & attribute.flag) != 0;
        // Only attributes that change reach GL: going from position and colour (3) to position and
        // texture coordinates (5) disables colour and enables texture coordinates. With an unknown
        // previous set, all three are set outright.
        if (previous != kUnknown && wanted == ((previous & attribute.flag) != 0)) {
            continue;
        }
        if (wanted) {
            glEnableVertexAttribArray(attribute.index);
        } else {
            glDisableVertexAttribArray(attribute.index);
        }
    }
}

void GLState::blendFunc(unsigned source, unsigned destination) {
    if (source == blendSource_ && destination == blendDestination_) {
        return;
    }
    blendSource_ = source;
    blendDestination_ = destination;
    // One times the source plus zero times the destination is a plain overwrite, so blending can
    // be off altogether.
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        // Enabled each time, since the previous pair may have been the overwrite that turned
        // blending off.
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
}

void GLState::blendDefault() {
    blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

bool GLState::blendIsDefault() {
    return blendSource_ == GL_ONE && blendDestination_ == GL_ONE_MINUS_SRC_ALPHA;
}

void GLState::enableScissor(int x, int y, int width, int height) {
    scissorEnabled_ = true;
    scissorBox_ = {x, y, width, height};
    glEnable(GL_SCISSOR_TEST);
    // GL rejects a negative size and would keep its former box, so it is clamped to an empty one.
    // The record keeps the size as passed.
    glScissor(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

void GLState::disableScissor() {
    scissorEnabled_ = false;
    glDisable(GL_SCISSOR_TEST);
}

void GLState::setViewport(int x, int y, int width, int height) {
    viewport_ = {x, y, width, height};
    glViewport(x, y, width, height);
}

void GLState::invalidate() {
    // Makes no GL call; it only ensures that the next request of each kind goes through. The
    // scissor box, the viewport and the draw switch keep their values.
    program_ = kUnknown;
    boundTexture_ = kUnknown;
    attribFlags_ = kUnknown;
    blendSource_ = kUnknown;
    blendDestination_ = kUnknown;
    scissorEnabled_ = false;
}

}  // namespace engine
