#pragma once

#include <cstdint>

namespace engine {

// A colour with float channels from 0 to 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    bool operator==(const Color& other) const {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const Color& other) const { return !(*this == other); }
};

// A colour with byte channels, as vertex data carries it.
struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    // Channels times 255, truncated, as the framework turns float colours into bytes.
    static Color4B fromColor(const Color& color) {
        return {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    }

private:
    static std::uint8_t toByte(float channel) {
        if (channel <= 0.0f) {
            return 0;
        }
        if (channel >= 1.0f) {
            return 255;
        }
        return static_cast<std::uint8_t>(channel * 255.0f);
    }
};

}  // namespace engine
