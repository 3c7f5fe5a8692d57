/*
 * Turns a pair of GLSL sources into a linked program and feeds its uniforms. createWithSources
 * runs the whole sequence: compile, attach, bind attributes, link, look up uniforms. Each step
 * relies on the one before, since attribute indices take effect only at linking and uniform
 * locations exist only after it. Uniforms are written to whichever program is current, so use()
 * must come before the setters when drawing. A location of -1 marks a uniform the program lacks,
 * and the setters skip it.
 */
#include "engine/render/ShaderProgram.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"

namespace engine {

const char* const kAttributeNamePosition = "a_position";
const char* const kAttributeNameColor = "a_color";
const char* const kAttributeNameTexCoord = "a_texCoord";
const char* const kUniformNameMVPMatrix = "u_MVPMatrix";
const char* const kUniformNameTexture = "u_texture";
const char* const kUniformNameColor = "u_color";
const char* const kUniformNamePointSize = "u_pointSize";

ShaderProgram::~ShaderProgram() {
    // The shader names are still set only when link() was never reached, for instance after a
    // compile error; link() clears them.
    if (vertexShader_) {
        glDeleteShader(vertexShader_);
    }
    if (fragmentShader_) {
        glDeleteShader(fragmentShader_);
    }
    if (program_) {
        GLState::deleteProgram(program_);
    }
}

ShaderProgram* ShaderProgram::createWithSources(const char* vertexSource, const char* fragmentSource) {
    auto* program = new ShaderProgram();
    if (!program->initWithSources(vertexSource, fragmentSource)) {
        program->release();
        return nullptr;
    }
    // All three names are bound whatever the sources declare; GL ignores a bound name that the
    // program does not use.
    program->bindAttribute(kAttributeNamePosition, kVertexAttribPosition);
    program->bindAttribute(kAttributeNameColor, kVertexAttribColor);
    program->bindAttribute(kAttributeNameTexCoord, kVertexAttribTexCoord);
    if (!program->link()) {
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    return program;
}

unsigned ShaderProgram::compile(unsigned type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // GL's length counts the closing zero. At least one zeroed byte is allocated, so an absent
        // message reads as an empty string.
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        // createWithSources releases a failed program, so its callers have only the log line;
        // lastError() serves those who run the steps themselves.
        lastError_ = text.data();
        log(LogPriority::Error, "engine", "%s shader does not compile: %s",
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", lastError_.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool ShaderProgram::initWithSources(const char* vertexSource, const char* fragmentSource) {
    program_ = glCreateProgram();
    // Both shaders are compiled before either result is tested, so errors in both are logged;
    // lastError_ then holds the fragment shader's.
    vertexShader_ = compile(GL_VERTEX_SHADER, vertexSource);
    fragmentShader_ = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertexShader_ || !fragmentShader_) {
        return false;
    }
    glAttachShader(program_, vertexShader_);
    glAttachShader(program_, fragmentShader_);
    return true;
}

void ShaderProgram::bindAttribute(const char* name, unsigned index) {
    glBindAttribLocation(program_, index, name);
}

bool ShaderProgram::link() {
    glLinkProgram(program_);
    GLint status = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    // The shaders are no longer needed once the program is linked (or failed to).
    glDetachShader(program_, vertexShader_);
    glDetachShader(program_, fragmentShader_);
    glDeleteShader(vertexShader_);
    glDeleteShader(fragmentShader_);
    // Cleared so that the destructor does not delete the same names again.
    vertexShader_ = 0;
    fragmentShader_ = 0;
    if (status != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program_, static_cast<GLsizei>(text.size()), nullptr, text.data());
        lastError_ = text.data();
        log(LogPriority::Error, "engine", "shader program does not link: %s", lastError_.c_str());
        return false;
    }
    return true;
}

void ShaderProgram::updateUniforms() {
    mvpLocation_ = glGetUniformLocation(program_, kUniformNameMVPMatrix);
    textureLocation_ = glGetUniformLocation(program_, kUniformNameTexture);
    colorLocation_ = glGetUniformLocation(program_, kUniformNameColor);
    pointSizeLocation_ = glGetUniformLocation(program_, kUniformNamePointSize);
    // glUniform1i acts on the current program, so this one is made current first, and it stays
    // current on return.
    GLState::useProgram(program_);
    if (textureLocation_ >= 0) {
        // The sampler reads texture unit 0. GL keeps uniform values with the program, so this is
        // set once here and not for each draw.
        glUniform1i(textureLocation_, 0);
    }
}

void ShaderProgram::use() const {
    GLState::useProgram(program_);
}

void ShaderProgram::setUniformsForBuiltins() const {
    // Spares the matrix product when the program has no MVP uniform.
    if (mvpLocation_ < 0) {
        return;
    }
    setUniformsForBuiltins(MatrixStack::instance().modelViewProjection());
}

void ShaderProgram::setUniformsForBuiltins(const Matrix4& mvp) const {
    if (mvpLocation_ >= 0) {
        // Matrix4 is already column-major, so no transpose is asked for; GL ES 2.0 accepts only
        // GL_FALSE here.
        glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, mvp.m);
    }
}

// Asks GL on each call, so a caller drawing every frame does better to keep the result.
int ShaderProgram::uniformLocation(const char* name) const {
    return glGetUniformLocation(program_, name);
}

void ShaderProgram::setUniform1i(int location, int value) const {
    if (location >= 0) {
        glUniform1i(location, value);
    }
}

void ShaderProgram::setUniform1f(int location, float value) const {
    if (location >= 0) {
        glUniform1f(location, value);
    }
}

void ShaderProgram::setUniform4f(int location, float x, float y, float z, float w) const {
    if (location >= 0) {
        glUniform4f(location, x, y, z, w);
    }
}

}  // namespace engine
