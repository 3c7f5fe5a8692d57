/*
 * Measures and paints single lines of text, one byte of the string per glyph, through a FreeType
 * face held for the painter's life. A caller checks ok(), asks fitSize() for a size and passes
 * that size to draw(). The face's current pixel size is shared state: measure() sets it, and
 * draw() relies on that for its metrics and glyphs.
 */
#include "tools/assetgen/TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace assetgen {

// Clears the picture to transparent black and closes the whole mask, even at an unchanged size, so
// the caller must mark writable pixels before text can show.
void Canvas::resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    writable.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
}

TextPainter::TextPainter(const std::string& fontPath) {
    if (FT_Init_FreeType(&library_) != 0) {
        error_ = "FreeType cannot start";
        library_ = nullptr;
        return;
    }
    if (FT_New_Face(library_, fontPath.c_str(), 0, &face_) != 0) {
        error_ = "cannot read font " + fontPath;
        face_ = nullptr;
    }
}

TextPainter::~TextPainter() {
    // The face goes first: FT_Done_FreeType also frees the faces of its library, so the other
    // order would release this one twice.
    if (face_) {
        FT_Done_Face(face_);
    }
    if (library_) {
        FT_Done_FreeType(library_);
    }
}

int TextPainter::measure(const std::string& text, int size) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
    int width = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT) == 0) {
            // Advances are in 64ths of a pixel; adding 32 rounds to the nearest: 600 (9.4 pixels)
            // gives 9, 610 (9.5) gives 10. draw() rounds the same way, so the pen covers the width
            // measured here.
            width += static_cast<int>((face_->glyph->advance.x + 32) >> 6);
        }
    }
    return width;
}

int TextPainter::fitSize(const std::string& text, int wanted, int maxWidth) {
    if (!face_ || text.empty() || wanted < kSmallestSize) {
        return 0;
    }
    // Each pass scales the size by the overshoot and drops at least one pixel, so the loop ends.
    // At size 20, a width of 80 against a limit of 50 gives 20 * 50 / 80 = 12, which is then
    // measured in turn.
    int size = wanted;
    for (;;) {
        const int width = measure(text, size);
        if (width <= maxWidth) {
            return size;
        }
        if (size == kSmallestSize) {
            return 0;
        }
        // Widths do not shrink quite in proportion: the smallest size gets its own try.
        size = std::max(kSmallestSize, std::min(size - 1, size * maxWidth / std::max(width, 1)));
    }
}

int TextPainter::draw(Canvas& canvas, const std::string& text, int size, int centreX, int top,
                      const Rgb& colour) {
    if (!face_ || size < kSmallestSize) {
        return 0;
    }
    // measure() must run before the metrics below are read, as it sets the size they belong to.
    int penX = centreX - measure(text, size) / 2;
    // Both are rounded up to whole pixels; FreeType's descender is negative below the baseline,
    // hence the sign. With size 20, ascender 19 and descender 5 the baseline is top + 17, so the
    // box runs from top - 2 to top + 22, two pixels over on each side.
    const int ascender = static_cast<int>((face_->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-face_->size->metrics.descender + 63) >> 6);
    // The line's box (ascender to descender) is `size` tall at most; centre it on the given band.
    const int baseline = top + (size + ascender - descender) / 2;
    int changed = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face_->glyph;
        const int left = penX + slot->bitmap_left;
        const int rowTop = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
            const int y = rowTop + static_cast<int>(row);
            if (y < 0 || y >= canvas.height) {
                continue;
            }
            // Rows are `pitch` bytes apart, which may differ from the width in pixels.
            const unsigned char* coverage = slot->bitmap.buffer + static_cast<int>(row) * slot->bitmap.pitch;
            for (unsigned column = 0; column < slot->bitmap.width; ++column) {
                const int x = left + static_cast<int>(column);
                const int a = coverage[column];
                if (x < 0 || x >= canvas.width || a == 0 ||
                    !canvas.writable[static_cast<std::size_t>(y) * canvas.width + x]) {
                    continue;
                }
                std::uint8_t* p = canvas.at(x, y);
                // Coverage 255 gives the full colour. 200 over 100 at coverage 128 gives (200 *
                // 128 + 100 * 127) / 255 = 150. The alpha byte p[3] is left alone.
                p[0] = static_cast<std::uint8_t>((colour.r * a + p[0] * (255 - a)) / 255);
                p[1] = static_cast<std::uint8_t>((colour.g * a + p[1] * (255 - a)) / 255);
                p[2] = static_cast<std::uint8_t>((colour.b * a + p[2] * (255 - a)) / 255);
                ++changed;
            }
        }
        penX += static_cast<int>((slot->advance.x + 32) >> 6);
    }
    return changed;
}

}  // namespace assetgen
