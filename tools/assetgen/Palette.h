#pragma once

#include <cstdint>
#include <string>

#include "tools/assetgen/ArtItem.h"

namespace assetgen {

// The fixed palette of placeholder colours, picked by a stable hash of a name, so a frame keeps
// its colour from build to build and machine to machine.
class Palette {
public:
    static constexpr int kSize = 16;
    static std::uint32_t hash(const std::string& text);  // FNV-1a, 32 bits
    static int indexFor(const std::string& name) { return static_cast<int>(hash(name) % kSize); }
    static Rgb colour(int index);
    // The border shade: the colour darkened.
    static Rgb darker(const Rgb& colour);
    // Dark text on light colours, light text on dark ones.
    static Rgb textOn(const Rgb& colour);
};

}  // namespace assetgen
