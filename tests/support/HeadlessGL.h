#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/HeadlessContext.h"

namespace testing_support {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

// A headless GL ES 2 context for one test, set as the director's surface: frames can be pumped
// and the surface read back. Pixel coordinates are GL's: origin bottom left, y up. On destruction
// the running scene ends and the engine's texture and shader caches are emptied, so the next test
// starts clean in its own context.
class HeadlessGL {
public:
    explicit HeadlessGL(int width = 64, int height = 64);
    ~HeadlessGL();
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    // False (with the reason in error()) when no context could be made.
    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    engine::HeadlessContext& context() { return *context_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Runs the director's frame `count` times (scene, handler, autorelease drain), then reads back.
    void pumpFrames(int count = 1);
    // Reads the surface into pixels() without drawing.
    void readBack();
    // From the last read-back.
    Rgba pixel(int x, int y) const;
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The smallest box holding every pixel of the last read-back whose brightest channel is above
    // `threshold` (what was drawn on a black surface); empty when there is none.
    struct Box {
        int minX = 0, minY = 0, maxX = -1, maxY = -1;
        bool empty() const { return maxX < minX; }
    };
    Box litBox(int threshold = 40) const;

    // Clears the surface to a colour, with the engine's 2-D projection set, for tests that draw
    // directly instead of through a scene.
    void beginDirectDrawing(float r = 0, float g = 0, float b = 0, float a = 1);

    // Sets what a headless test process needs (Mesa's surfaceless platform) unless already set.
    static void prepareEnvironment();

private:
    std::unique_ptr<engine::HeadlessContext> context_;
    std::string error_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// Every channel within `tolerance` of the expected RGB (alpha is not compared: blending in a
// framebuffer leaves it below 255).
bool rgbNear(const Rgba& actual, std::uint8_t r, std::uint8_t g, std::uint8_t b, int tolerance = 2);
std::string describe(const Rgba& pixel);

}  // namespace testing_support
