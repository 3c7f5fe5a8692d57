#pragma once

// A screenshot that the game host wrote (a PNG of the window), decoded for pixel checks.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/textures/Image.h"
#include "tests/support/HeadlessGL.h"

namespace testing_support {

// The window the host runs tests at: the design size, two pixels a design point.
constexpr int kShotHeight = 640;

// One screenshot of a host run, decoded.
class HostShot {
public:
    explicit HostShot(const std::string& path) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            return;
        }
        std::string bytes;
        char buffer[65536];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.append(buffer, read);
        }
        std::fclose(file);
        ok_ = image_.decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    bool ok() const { return ok_; }
    // Window pixels from the top left, as the picture is stored.
    Rgba at(int x, int y) const {
        if (!ok_ || x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) {
            return {};
        }
        const std::uint8_t* p = &image_.pixels()[static_cast<std::size_t>((y * image_.width() + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    Rgba atDesign(float x, float y) const {
        // Design point to window pixels at 960 x 640: two pixels a point, y flipped.
        return at(static_cast<int>(x * 2.0f), static_cast<int>(static_cast<float>(kShotHeight) - y * 2.0f));
    }
    // Whether some pixel of the window rectangle (top left origin) is near the colour.
    bool anyNear(int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                 int tolerance = 8) const {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (rgbNear(at(x, y), r, g, b, tolerance)) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    engine::Image image_;
    bool ok_ = false;
};

}  // namespace testing_support
