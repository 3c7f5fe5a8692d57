#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/ArtItem.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace assetgen {

// An RGBA picture being painted, top row first, with the mask of the pixels text may touch.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> writable;  // 1 where text may be drawn

    void resize(int w, int h);
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Draws text lines with one TrueType face (DejaVu Sans for the placeholder art).
class TextPainter {
public:
    static constexpr int kSmallestSize = 7;  // pixels; text smaller than this is left out

    explicit TextPainter(const std::string& fontPath);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool ok() const { return face_ != nullptr; }
    const std::string& error() const { return error_; }

    // The largest pixel size up to `wanted` at which the text is at most `maxWidth` wide, or 0 when
    // that is below kSmallestSize.
    int fitSize(const std::string& text, int wanted, int maxWidth);
    // Draws the text centred on (centreX, baseline row `top` + size) in the colour, blending by
    // coverage, only on writable pixels. The number of pixels it changed.
    int draw(Canvas& canvas, const std::string& text, int size, int centreX, int top, const Rgb& colour);

private:
    int measure(const std::string& text, int size);

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::string error_;
};

}  // namespace assetgen
