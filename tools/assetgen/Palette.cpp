/*
 * Picks colours from a fixed table and works out the border and text shades in whole numbers only,
 * so results do not vary with floating-point rounding.
 */
#include "tools/assetgen/Palette.h"

namespace assetgen {

std::uint32_t Palette::hash(const std::string& text) {
    std::uint32_t value = 2166136261u;
    for (unsigned char c : text) {
        value ^= c;
        value *= 16777619u;
    }
    return value;
}

Rgb Palette::colour(int index) {
    // Sixteen hues far enough apart to tell apart on screen and in a read-back.
    static const Rgb colours[kSize] = {
        {220, 50, 47},  {240, 130, 20},  {240, 210, 40},  {150, 210, 60}, {40, 160, 70},  {0, 170, 150},
        {40, 190, 230}, {40, 90, 200},   {90, 60, 170},   {170, 80, 200}, {220, 60, 160}, {250, 160, 190},
        {150, 95, 50},  {210, 180, 130}, {128, 128, 140}, {30, 45, 100},
    };
    // Wraps both ways, as % keeps the sign: 17 gives 1 and -1 gives 15.
    return colours[((index % kSize) + kSize) % kSize];
}

Rgb Palette::darker(const Rgb& colour) {
    return {colour.r * 55 / 100, colour.g * 55 / 100, colour.b * 55 / 100};
}

Rgb Palette::textOn(const Rgb& colour) {
    // The weights add up to 1000: {240, 210, 40} gives 199, hence dark text.
    const int luminance = (colour.r * 299 + colour.g * 587 + colour.b * 114) / 1000;
    return luminance > 150 ? Rgb{20, 20, 28} : Rgb{250, 250, 250};
}

}  // namespace assetgen
