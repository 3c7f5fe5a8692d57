/*
 * Holds the GLSL sources of the four standard programs and builds them together the first time a
 * program is asked for or added. The dictionary owns the programs; the four typed members are
 * borrowed pointers into it that spare per-frame drawing the lookup. They must therefore be
 * refreshed or cleared whenever the dictionary changes, as addProgram and purge do. Building needs
 * a current GL context.
 */
#include "engine/render/ShaderCache.h"

namespace engine {

const char* const kShaderPositionTextureColor = "ShaderPositionTextureColor";
const char* const kShaderPositionTexture = "ShaderPositionTexture";
const char* const kShaderPositionColor = "ShaderPositionColor";
const char* const kShaderPositionUColor = "ShaderPositionUColor";

namespace {

// The attribute and uniform names must match the constants in ShaderProgram.cpp, by which indices
// are bound and locations looked up.
const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The product is taken per component: a texel of 0.5 under a vertex colour of 0.5 gives 0.25, and
// white leaves the texel unchanged.
const char* const kPositionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// There is no a_color here, so a vertex colour set by the caller has no effect.
const char* const kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// The texel unmultiplied: Mesa's software rasteriser shades this on its 8-bit linear path,
// which a colour from the vertices keeps it off.
const char* const kPositionTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Used by both the per-vertex and the uniform colour programs, which each deliver their colour in
// v_fragmentColor; a change here alters both.
const char* const kPositionColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// The uniform colour goes through the varying so that the fragment stage above can be reused;
// being equal at each vertex, it interpolates to itself. gl_PointSize matters only when drawing
// GL_POINTS.
const char* const kPositionUColorVert = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform vec4 u_color;
uniform float u_pointSize;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

}  // namespace

// The cache is never deleted, so no GL calls come from it at program exit; purge() is what lets
// the programs go.
ShaderCache& ShaderCache::instance() {
    static ShaderCache* cache = new ShaderCache();
    return *cache;
}

const char* ShaderCache::positionTextureColorVertexSource() {
    return kPositionTextureColorVert;
}

const char* ShaderCache::positionTextureColorFragmentSource() {
    return kPositionTextureColorFrag;
}

void ShaderCache::loadDefaults() {
    // Set before anything is compiled, so the defaults count as loaded even if some of them fail
    // to build.
    programs_ = new Dictionary();
    const struct {
        const char* key;
        const char* vertex;
        const char* fragment;
    } defaults[] = {{kShaderPositionTextureColor, kPositionTextureColorVert, kPositionTextureColorFrag},
                    {kShaderPositionTexture, kPositionTextureVert, kPositionTextureFrag},
                    {kShaderPositionColor, kPositionColorVert, kPositionColorFrag},
                    {kShaderPositionUColor, kPositionUColorVert, kPositionColorFrag}};
    for (const auto& entry : defaults) {
        ShaderProgram* program = ShaderProgram::createWithSources(entry.vertex, entry.fragment);
        // A program that GL refuses is left out, and its typed pointer below becomes null.
        if (program) {
            programs_->setObject(program, entry.key);
            // The dictionary keeps the program from here on, so the reference from its creation is
            // given up.
            program->release();
        }
    }
    positionTextureColor_ = static_cast<ShaderProgram*>(programs_->objectForKey(kShaderPositionTextureColor));
    positionTexture_ = static_cast<ShaderProgram*>(programs_->objectForKey(kShaderPositionTexture));
    positionColor_ = static_cast<ShaderProgram*>(programs_->objectForKey(kShaderPositionColor));
    positionUColor_ = static_cast<ShaderProgram*>(programs_->objectForKey(kShaderPositionUColor));
}

ShaderProgram* ShaderCache::positionTextureColor() {
    // The test is on the dictionary and not on the program: one that failed to build stays null on
    // later calls, without a new compile each frame, until purge().
    if (!programs_) {
        loadDefaults();
    }
    return positionTextureColor_;
}

ShaderProgram* ShaderCache::positionTexture() {
    if (!programs_) {
        loadDefaults();
    }
    return positionTexture_;
}

ShaderProgram* ShaderCache::positionColor() {
    if (!programs_) {
        loadDefaults();
    }
    return positionColor_;
}

ShaderProgram* ShaderCache::positionUColor() {
    if (!programs_) {
        loadDefaults();
    }
    return positionUColor_;
}

ShaderProgram* ShaderCache::programForKey(const std::string& key) {
    if (!programs_) {
        loadDefaults();
    }
    return static_cast<ShaderProgram*>(programs_->objectForKey(key));
}

void ShaderCache::addProgram(ShaderProgram* program, const std::string& key) {
    // Loading the defaults first means a program added under a standard key is not overwritten by
    // a later load.
    if (!programs_) {
        loadDefaults();
    }
    programs_->setObject(program, key);
    // The key may be a standard one, in which case the old pointer would no longer be the program
    // in the dictionary.
    positionTextureColor_ = static_cast<ShaderProgram*>(programs_->objectForKey(kShaderPositionTextureColor));
    positionTexture_ = static_cast<ShaderProgram*>(programs_->objectForKey(kShaderPositionTexture));
    positionColor_ = static_cast<ShaderProgram*>(programs_->objectForKey(kShaderPositionColor));
    positionUColor_ = static_cast<ShaderProgram*>(programs_->objectForKey(kShaderPositionUColor));
}

void ShaderCache::purge() {
    if (programs_) {
        programs_->release();
        // Null here is what makes the next call build the defaults again. Programs that came
        // through addProgram are not rebuilt and must be added anew.
        programs_ = nullptr;
        positionTextureColor_ = nullptr;
        positionTexture_ = nullptr;
        positionColor_ = nullptr;
        positionUColor_ = nullptr;
    }
}

}  // namespace engine
