// The SDL2 window context through SDL's offscreen video driver, which needs no display server:
// the same ES 2 calls as on a desktop window, read back before the swap.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

#include "engine/render/MatrixStack.h"
#include "engine/render/Primitives.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/WindowContext.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"

namespace {

// The test keeps one order: the driver is chosen, the window is made, then the drawing is checked,
// and the caches are emptied before the window goes.
TEST(WindowContext, DrawsAndReadsBackThroughAnSdlWindow) {
    // SDL reads this variable when its video part starts, so it has to be set before the window is
    // created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    std::unique_ptr<engine::WindowContext> window = engine::WindowContext::create("test", 40, 30, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(window->width(), 40);
    EXPECT_EQ(window->height(), 30);
    EXPECT_EQ(window->framebuffer(), 0u);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // A search allowed to match only from position 0 is a prefix test. The null check comes first
    // because a string can't be built from a null pointer.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES", 0), 0u) << version;

    engine::Director::instance().setRenderContext(window.get());
    window->bindSurface();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine::MatrixStack::instance().reset();
    engine::MatrixStack::instance().setOrthographic2D(40, 30);
    // The far edges are exclusive: columns 0 to 19 and rows 0 to 9 are filled.
    engine::Primitives::drawSolidRect({0, 0}, {20, 10}, {1, 0, 0, 1});
    std::vector<std::uint8_t> rgba;
    window->readPixels(rgba);
    ASSERT_EQ(rgba.size(), 40u * 30u * 4u);
    EXPECT_EQ(rgba[0], 255);                                            // (0, 0): red
    // Byte (5 * 40 + 30) * 4 = 920 is this pixel's red, which the clear left at 0.
    EXPECT_EQ(rgba[(5 * 40 + 30) * 4], 0);                              // (30, 5): outside
    EXPECT_EQ(rgba[static_cast<std::size_t>((9 * 40 + 19) * 4)], 255);  // (19, 9): last inside
    window->present();

    engine::ShaderCache::instance().purge();
    engine::TextureCache::instance().removeAllTextures();
    engine::Director::instance().setRenderContext(nullptr);
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
