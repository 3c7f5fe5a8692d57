// The texture cache over PNG files, and shader programs made from source.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"

namespace {

using testing_support::describe;
using testing_support::HeadlessGL;
using testing_support::rgbNear;

// Serves both as the asset folder and, further down, to spell a file's absolute path.
const std::string kTextures = std::string(GLH_FIXTURES_DIR) + "/textures";

// Googletest builds a new fixture for each test, so each has its own 16 x 16 surface. gl_ is built
// before SetUp and destroyed after TearDown; a test must check gl_.ok() before it touches
// textures.
class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override { engine::FileUtils::setAssetFolders({kTextures}); }
    void TearDown() override { engine::FileUtils::setAssetFolders({}); }
    HeadlessGL gl_{16, 16};
};

TEST_F(TextureCacheTest, LoadsKeepsAndRemovesByThePathAsPassed) {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    engine::TextureCache& cache = engine::TextureCache::instance();
    engine::Texture2D* texture = cache.addImage("quadrants.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelsWide(), 2u);
    EXPECT_EQ(texture->pixelsHigh(), 2u);
    EXPECT_EQ(texture->contentSize(), (engine::Size{2, 2}));
    // The image fills its texture to the right edge, with no padding: 2 of 2 texels is 1.0.
    EXPECT_EQ(texture->maxS(), 1.0f);
    EXPECT_NE(texture->name(), 0u);
    EXPECT_EQ(texture->shaderProgram(),
              engine::ShaderCache::instance().programForKey(engine::kShaderPositionTextureColor));
    EXPECT_EQ(texture->retainCount(), 1);  // the cache's reference

    // A second load under the same key hands back the same object and, as the count of 2 further
    // down shows, adds no entry.
    EXPECT_EQ(cache.addImage("quadrants.png"), texture);
    EXPECT_EQ(cache.textureForKey("quadrants.png"), texture);
    // Another spelling of the same file is another key.
    engine::Texture2D* absolute = cache.addImage(kTextures + "/quadrants.png");
    ASSERT_NE(absolute, nullptr);
    EXPECT_NE(absolute, texture);
    EXPECT_EQ(cache.count(), 2u);

    testing_support::LogCapture log;
    cache.dumpCachedTextureInfo();
    EXPECT_TRUE(log.contains("\"quadrants.png\""));
    EXPECT_TRUE(log.contains("texture cache: 2 textures"));

    // This reference takes the count from 1 to 2, and the removal takes it back to 1. Without it
    // the cache would drop the last reference and the retainCount check would read a destroyed
    // texture.
    texture->retain();
    cache.removeTexture(texture);
    EXPECT_EQ(cache.textureForKey("quadrants.png"), nullptr);
    EXPECT_EQ(texture->retainCount(), 1);  // a holder keeps it alive after removal
    texture->release();
    // Removal by key needs the spelling the texture was added under; "quadrants.png" would not
    // find this entry.
    cache.removeTextureForKey(kTextures + "/quadrants.png");
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(TextureCacheTest, MissingAndBrokenFilesGiveNullAndALogLine) {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    engine::TextureCache& cache = engine::TextureCache::instance();
    // The first file fails at reading and the other two at decoding. Each message names the path
    // as it was passed.
    const struct {
        const char* path;
        const char* logged;
    } cases[] = {{"no_such.png", "cannot read no_such.png"},
                 {"not_a_png.png", "not_a_png.png is not a readable PNG"},
                 {"truncated.png", "truncated.png is not a readable PNG"}};
    for (const auto& c : cases) {
        testing_support::LogCapture log;
        EXPECT_EQ(cache.addImage(c.path), nullptr) << c.path;
        EXPECT_TRUE(log.contains(c.logged)) << c.path;
        // A failed load leaves no entry behind under its key.
        EXPECT_EQ(cache.textureForKey(c.path), nullptr);
    }
    EXPECT_EQ(engine::Sprite::create("no_such.png"), nullptr);
}

TEST_F(TextureCacheTest, ImagesDrawWithPremultipliedAlphaAndRgbIsOpaque) {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    engine::Sprite* quadrants = engine::Sprite::create("quadrants.png");
    engine::Sprite* strip = engine::Sprite::create("rgb_strip.png");
    ASSERT_NE(quadrants, nullptr);
    ASSERT_NE(strip, nullptr);
    // Without smoothing each magnified texel keeps one flat colour, so a pixel anywhere inside it
    // can be compared with the texel's own value.
    quadrants->texture()->setAntiAliased(false);
    strip->texture()->setAntiAliased(false);
    quadrants->setAnchorPoint({0, 0});
    // Each of the 2 x 2 texels covers 4 x 4 pixels, so the sprite fills (0, 0) to (7, 7), well
    // clear of the strip that starts at y = 12.
    quadrants->setScale(4);
    strip->setAnchorPoint({0, 0});
    strip->setPosition(0, 12);
    gl_.beginDirectDrawing(0, 0, 0, 1);
    // The sprites are drawn by hand, with no scene or Director, so the calls must stand between
    // beginDirectDrawing and readBack; pixel() is asked only after that.
    quadrants->visit();
    strip->visit();
    gl_.readBack();
    // The surface's y runs up while image rows run down, so (1, 6) lies in the image's first row
    // and (1, 1) in its second.
    EXPECT_TRUE(rgbNear(gl_.pixel(1, 6), 255, 0, 0)) << describe(gl_.pixel(1, 6));
    EXPECT_TRUE(rgbNear(gl_.pixel(1, 1), 0, 0, 255)) << describe(gl_.pixel(1, 1));
    // White at alpha 128 over black: premultiplied to 128.
    EXPECT_TRUE(rgbNear(gl_.pixel(6, 1), 128, 128, 128)) << describe(gl_.pixel(6, 1));
    // The strip is unscaled, one texel a pixel, and being opaque loses nothing to premultiplying,
    // so the tolerance is 0.
    EXPECT_TRUE(rgbNear(gl_.pixel(0, 12), 10, 20, 30, 0)) << describe(gl_.pixel(0, 12));
    EXPECT_TRUE(rgbNear(gl_.pixel(2, 12), 70, 80, 90, 0)) << describe(gl_.pixel(2, 12));
}

TEST(ShaderProgram, ACustomProgramDrawsWithItsOwnUniformsAndBadSourceFailsCleanly) {
    HeadlessGL gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    // The varyings must match those the standard vertex source writes, or the program would not
    // link. The one addition is u_tint, which the test looks up and sets by name.
    const char* fragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_tint;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_fragmentColor * u_tint;
}
)";
    engine::ShaderProgram* program = engine::autoreleased(engine::ShaderProgram::createWithSources(
        engine::ShaderCache::positionTextureColorVertexSource(), fragment));
    ASSERT_NE(program, nullptr);
    EXPECT_GE(program->mvpLocation(), 0);
    EXPECT_GE(program->textureLocation(), 0);
    const int tint = program->uniformLocation("u_tint");
    EXPECT_GE(tint, 0);
    EXPECT_EQ(program->uniformLocation("u_missing"), -1);

    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    engine::Texture2D* texture = engine::autoreleased(engine::Texture2D::createWithRGBA(white.data(), 4, 4));
    texture->setShaderProgram(program);
    // One reference waits for the autorelease and the other is the texture's own.
    EXPECT_EQ(program->retainCount(), 2);
    gl.beginDirectDrawing();
    // GL sets uniforms on the program in use, so this comes before setUniform4f.
    program->use();
    program->setUniform4f(tint, 0, 1, 0, 1);
    texture->drawAtPoint(0, 0);
    gl.readBack();
    // White times the tint (0, 1, 0, 1) is green. The quad covers 4 x 4 pixels from the origin, so
    // (5, 5) below stays black.
    EXPECT_TRUE(rgbNear(gl.pixel(1, 1), 0, 255, 0)) << describe(gl.pixel(1, 1));
    EXPECT_TRUE(rgbNear(gl.pixel(5, 5), 0, 0, 0));

    testing_support::LogCapture log;
    // The fragment source is the one that compiled above, so the vertex source alone causes the
    // failure.
    EXPECT_EQ(engine::ShaderProgram::createWithSources("void main() { nonsense }", fragment), nullptr);
    EXPECT_TRUE(log.contains("vertex shader does not compile"));
    // The standard programs are there for every context.
    for (const char* key :
         {engine::kShaderPositionTextureColor, engine::kShaderPositionColor, engine::kShaderPositionUColor}) {
        EXPECT_NE(engine::ShaderCache::instance().programForKey(key), nullptr) << key;
    }
    EXPECT_EQ(engine::ShaderCache::instance().programForKey("nope"), nullptr);
}

TEST(Texture2D, ASizeGLCannotHoldIsRefusedInsteadOfMadeEmpty) {
    HeadlessGL gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    GLint maxSide = 0;
    // The limit depends on the driver, so it is asked for and the sizes are built around it.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    ASSERT_GT(maxSide, 0);
    // One buffer of maxSide + 1 texels of four bytes serves as the too wide row, the too high
    // column and, one texel short, the widest row that is allowed.
    const std::vector<std::uint8_t> row(static_cast<std::size_t>(maxSide + 1) * 4, 255);
    EXPECT_EQ(engine::Texture2D::createWithRGBA(row.data(), maxSide + 1, 1), nullptr);
    EXPECT_EQ(engine::Texture2D::createWithRGBA(row.data(), 1, maxSide + 1), nullptr);
    EXPECT_EQ(engine::RenderTexture::create(maxSide + 1, 1), nullptr);
    // A refusal must not leave a GL error pending, which a later glGetError would report in the
    // wrong place.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    engine::Texture2D* widest =
        engine::autoreleased(engine::Texture2D::createWithRGBA(row.data(), maxSide, 1));
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->pixelsWide(), static_cast<unsigned>(maxSide));
}

TEST(GLState, RedundantChangesAreSkippedAndTheTextureOfUnitZeroIsRecorded) {
    HeadlessGL gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    engine::Texture2D* a = engine::autoreleased(engine::Texture2D::createWithRGBA(pixel.data(), 1, 1));
    engine::Texture2D* b = engine::autoreleased(engine::Texture2D::createWithRGBA(pixel.data(), 1, 1));
    engine::GLState::bindTexture2D(a->name());
    EXPECT_EQ(engine::GLState::boundTexture2D(), a->name());
    // Binding on unit 1 must change neither the recorded texture of unit 0 nor the active unit.
    // The binding query below reads the active unit, so it means unit 0 only once GL_TEXTURE0 is
    // confirmed.
    engine::GLState::bindTexture2DN(1, b->name());
    EXPECT_EQ(engine::GLState::boundTexture2D(), a->name());
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), a->name());

    engine::GLState::enableVertexAttribs(engine::kVertexAttribFlagPosition |
                                         engine::kVertexAttribFlagTexCoord);
    // The two flags switch on arrays 0 and 2; array 1 lies between them and must be off.
    GLint enabled[3] = {};
    for (int i = 0; i < 3; ++i) {
        glGetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled[i]);
    }
    EXPECT_EQ(enabled[0], GL_TRUE);
    EXPECT_EQ(enabled[1], GL_FALSE);
    EXPECT_EQ(enabled[2], GL_TRUE);

    engine::GLState::blendFunc(GL_SRC_ALPHA, GL_ONE);
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    // The default takes the source at GL_ONE because its colours are already multiplied by alpha.
    // With GL_SRC_ALPHA they would be multiplied twice: white at alpha 128 would add about 64
    // instead of 128.
    engine::GLState::blendDefault();
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

}  // namespace
