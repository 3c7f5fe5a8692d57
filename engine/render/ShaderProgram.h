#pragma once

#include <string>

#include "engine/base/Object.h"
#include "engine/render/Matrix4.h"

namespace engine {

// Vertex attribute indices every engine program binds.
enum VertexAttribute : unsigned {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoord = 2,
};

extern const char* const kAttributeNamePosition;  // "a_position"
extern const char* const kAttributeNameColor;     // "a_color"
extern const char* const kAttributeNameTexCoord;  // "a_texCoord"
extern const char* const kUniformNameMVPMatrix;   // "u_MVPMatrix"
extern const char* const kUniformNameTexture;     // "u_texture"
extern const char* const kUniformNameColor;       // "u_color"
extern const char* const kUniformNamePointSize;   // "u_pointSize"

// A GL program from vertex and fragment source. Use: initWithSources, bindAttribute for each
// attribute, link, updateUniforms; then per draw use() and setUniformsForBuiltins().
class ShaderProgram : public Object {
public:
    ShaderProgram() = default;
    ~ShaderProgram() override;

    // A new program owned by the caller, made from the sources with the engine's three attributes
    // bound, linked and its built-in uniforms looked up; null (and a log line) when GL refuses it.
    static ShaderProgram* createWithSources(const char* vertexSource, const char* fragmentSource);

    // Compiles both shaders; false and a log line with GL's message when one does not compile.
    bool initWithSources(const char* vertexSource, const char* fragmentSource);
    void bindAttribute(const char* name, unsigned index);
    bool link();
    // Looks up the built-in uniforms (the MVP matrix, the texture sampler, the colour and point
    // size of the primitives' program).
    void updateUniforms();

    void use() const;
    // Uploads projection × model-view of the matrix stack.
    void setUniformsForBuiltins() const;
    // Uploads the given projection × model-view, for a caller that has computed it already.
    void setUniformsForBuiltins(const Matrix4& mvp) const;

    // -1 when the program has no such active uniform.
    int uniformLocation(const char* name) const;
    void setUniform1i(int location, int value) const;
    void setUniform1f(int location, float value) const;
    void setUniform4f(int location, float x, float y, float z, float w) const;

    unsigned program() const { return program_; }
    int mvpLocation() const { return mvpLocation_; }
    int textureLocation() const { return textureLocation_; }
    int colorLocation() const { return colorLocation_; }
    int pointSizeLocation() const { return pointSizeLocation_; }
    const std::string& lastError() const { return lastError_; }

private:
    unsigned compile(unsigned type, const char* source);

    unsigned program_ = 0;
    unsigned vertexShader_ = 0;
    unsigned fragmentShader_ = 0;
    int mvpLocation_ = -1;
    int textureLocation_ = -1;
    int colorLocation_ = -1;
    int pointSizeLocation_ = -1;
    std::string lastError_;
};

}  // namespace engine
