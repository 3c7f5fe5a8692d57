#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

extern const char* const kShaderPositionTextureColor;  // textured quads: v_fragmentColor × texel
extern const char* const kShaderPositionTexture;       // untinted textured quads: the texel alone
extern const char* const kShaderPositionColor;         // a colour per vertex
extern const char* const kShaderPositionUColor;        // primitives: one colour and point size as uniforms

// The engine's shader programs by key. The standard ones are made on first use in the current
// context; purge() drops them all (before the context goes).
class ShaderCache {
public:
    static ShaderCache& instance();

    // Sources of the standard position-texture-colour program, for programs that share its vertex
    // stage (it passes v_fragmentColor and v_texCoord).
    static const char* positionTextureColorVertexSource();
    static const char* positionTextureColorFragmentSource();

    // Null for an unknown key.
    ShaderProgram* programForKey(const std::string& key);
    void addProgram(ShaderProgram* program, const std::string& key);
    // The standard programs without a key lookup, for per-frame drawing.
    ShaderProgram* positionTextureColor();
    ShaderProgram* positionTexture();
    ShaderProgram* positionColor();
    ShaderProgram* positionUColor();
    // Drops every program; standard ones are made again on next use.
    void purge();

private:
    ShaderCache() = default;
    void loadDefaults();

    Dictionary* programs_ = nullptr;
    ShaderProgram* positionTextureColor_ = nullptr;
    ShaderProgram* positionTexture_ = nullptr;
    ShaderProgram* positionColor_ = nullptr;
    ShaderProgram* positionUColor_ = nullptr;
};

}  // namespace engine
