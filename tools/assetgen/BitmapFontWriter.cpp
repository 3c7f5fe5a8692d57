/*
 * Draws the requested characters of a font file into one page image and writes a text description
 * of where each stands. Glyphs are rendered one at a time into their own buffers, then a copy
 * sorted by height is packed into the smallest square-bounded page that holds it. That copy
 * supplies the positions, while the unsorted list supplies the order of the description. The image
 * is written before the description, so a failure in the second step leaves the image behind. Each
 * failure fills the error text and returns false.
 */
#include "tools/assetgen/BitmapFontWriter.h"

#include "tools/assetgen/PngWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>

namespace assetgen {
namespace {

// The code point names the character in the description, while index is the face's own glyph
// number, which kerning lookups need. The position x, y is set by pack, so it is filled in only on
// the packed copy.
struct Glyph {
    unsigned codePoint = 0;
    unsigned index = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int x = 0;
    int y = 0;
    std::vector<std::uint8_t> coverage;  // width × height, top row first
};

// Releases FreeType on every return path. The face goes first because closing the library also
// destroys the faces opened from it.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeLibrary() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

// Shelf packing into a page of the given width; the height needed, or -1 when a glyph is wider.
int pack(std::vector<Glyph>& glyphs, int pageWidth, int spacing) {
    int x = spacing;
    int y = spacing;
    int shelf = 0;
    for (Glyph& glyph : glyphs) {
        // A glyph needs spacing on both sides even when alone on a shelf: with a spacing of 1, a
        // page 64 wide takes a glyph of 62 but not of 63.
        if (glyph.width + 2 * spacing > pageWidth) {
            return -1;
        }
        // Starts a new shelf below the tallest glyph of this one. On a page 64 wide, glyphs of
        // 30x20 and 30x18 stand at x 1 and 32; a 10x10 glyph would end past the edge, so it goes
        // to x 1, y 22, and the height needed is 33.
        if (x + glyph.width + spacing > pageWidth) {
            x = spacing;
            y += shelf + spacing;
            shelf = 0;
        }
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + spacing;
        shelf = std::max(shelf, glyph.height);
    }
    return y + shelf + spacing;
}

// 33 gives 64, and 64 stays 64. The caller passes at most 4096, so the doubling cannot overflow.
int nextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) {
        result *= 2;
    }
    return result;
}

}  // namespace

std::vector<unsigned> defaultCodePoints() {
    std::vector<unsigned> points;
    for (unsigned c = 32; c < 127; ++c) {
        points.push_back(c);
    }
    // Starting at 0xA1 leaves out the control codes from 127 on and the no-break space at 0xA0.
    for (unsigned c = 0xA1; c <= 0xFF; ++c) {
        points.push_back(c);
    }
    return points;
}

bool writeBitmapFont(const BitmapFontRequest& request, std::string& error) {
    if (request.pixelSize <= 0 || request.pixelSize > 512) {
        error = "font size out of range: " + std::to_string(request.pixelSize);
        return false;
    }
    FreeTypeLibrary ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    if (FT_New_Face(ft.library, request.fontPath.c_str(), 0, &ft.face) != 0) {
        error = "cannot read font " + request.fontPath;
        return false;
    }
    FT_Face face = ft.face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(request.pixelSize)) != 0) {
        error = "font has no size " + std::to_string(request.pixelSize);
        return false;
    }
    // FreeType gives these in 64ths of a pixel. Adding 63 before the shift rounds up, so 1217
    // (just over 19 pixels) becomes 20.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);

    std::vector<Glyph> glyphs;
    for (unsigned codePoint : request.codePoints) {
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        // Index 0 means the face lacks the character. Such characters are skipped without an
        // error, and the call fails only if none is left.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        Glyph glyph;
        glyph.codePoint = codePoint;
        glyph.index = index;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.xOffset = slot->bitmap_left;
        // bitmap_top counts up from the baseline, but the description wants the distance down from
        // the top of the line: an ascender of 20 and a top of 15 give 5.
        glyph.yOffset = ascender - slot->bitmap_top;
        glyph.xAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
        // A space has an empty bitmap, so its coverage is empty too, yet it stays in the list for
        // its advance.
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
        for (int row = 0; row < glyph.height; ++row) {
            // Rows are stepped by pitch because it may be larger than the width. The copy is
            // needed because the next FT_Load_Glyph reuses the slot.
            const unsigned char* source = slot->bitmap.buffer + row * slot->bitmap.pitch;
            std::copy(source, source + glyph.width,
                      glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
        }
        glyphs.push_back(std::move(glyph));
    }
    if (glyphs.empty()) {
        error = "font " + request.fontPath + " has none of the requested glyphs";
        return false;
    }

    // Taller glyphs first keeps the shelves tight; the description keeps the request's order.
    std::vector<Glyph> packed = glyphs;
    // A stable sort keeps glyphs of equal height in the request's order, so the same request packs
    // the same way.
    std::stable_sort(packed.begin(), packed.end(),
                     [](const Glyph& a, const Glyph& b) { return a.height > b.height; });
    const int spacing = 1;
    int pageWidth = 64;
    int pageHeight = 0;
    for (;; pageWidth *= 2) {
        const int needed = pack(packed, pageWidth, spacing);
        // A result of -1 fails the first test. The second keeps the page no taller than wide, so a
        // needed height of 33 on a 64 page gives 64 x 64.
        if (needed > 0 && needed <= pageWidth) {
            pageHeight = nextPowerOfTwo(needed);
            break;
        }
        if (pageWidth >= 4096) {
            error = "glyphs do not fit a 4096 pixel page";
            return false;
        }
    }

    std::vector<std::uint8_t> page(
        static_cast<std::size_t>(pageWidth) * static_cast<std::size_t>(pageHeight) * 4, 0);
    // Even clear pixels are white, so that smoothing between pixels at a glyph's edge does not mix
    // in black.
    for (std::size_t i = 0; i < page.size(); i += 4) {
        page[i] = page[i + 1] = page[i + 2] = 255;
    }
    for (const Glyph& glyph : packed) {
        for (int row = 0; row < glyph.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                const std::size_t target =
                    (static_cast<std::size_t>(glyph.y + row) * static_cast<std::size_t>(pageWidth) +
                     static_cast<std::size_t>(glyph.x + column)) *
                    4;
                page[target + 3] = glyph.coverage[static_cast<std::size_t>(row * glyph.width + column)];
            }
        }
    }
    const std::string pageName = request.name + "_0.png";
    if (!writePng(request.outputDir + "/" + pageName, pageWidth, pageHeight, page, error)) {
        return false;
    }

    // The lines are collected first because their count must be written ahead of them. Every
    // ordered pair is asked for, so the work grows with the square of the glyph count.
    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& left : glyphs) {
            for (const Glyph& right : glyphs) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, left.index, right.index, FT_KERNING_DEFAULT, &delta) == 0) {
                    const int amount = static_cast<int>(delta.x >> 6);
                    if (amount != 0) {
                        kernings.push_back("kerning first=" + std::to_string(left.codePoint) +
                                           " second=" + std::to_string(right.codePoint) +
                                           " amount=" + std::to_string(amount));
                    }
                }
            }
        }
    }

    const std::string descriptionPath = request.outputDir + "/" + request.name + ".fnt";
    std::ofstream out(descriptionPath, std::ios::trunc);
    const std::string family = face->family_name ? face->family_name : "";
    out << "info face=\"" << family << "\" size=" << request.pixelSize
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << spacing << "," << spacing << "\n";
    out << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << pageWidth
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageName << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    // Each glyph's place on the page comes from the packed copy.
    for (const Glyph& glyph : glyphs) {
        // The search cannot fail, as packed holds the same code points as glyphs.
        const auto placed = std::find_if(packed.begin(), packed.end(),
                                         [&](const Glyph& p) { return p.codePoint == glyph.codePoint; });
        out << "char id=" << glyph.codePoint << " x=" << placed->x << " y=" << placed->y
            << " width=" << glyph.width << " height=" << glyph.height << " xoffset=" << glyph.xOffset
            << " yoffset=" << glyph.yOffset << " xadvance=" << glyph.xAdvance << " page=0 chnl=15\n";
    }
    if (!kernings.empty()) {
        out << "kernings count=" << kernings.size() << "\n";
        for (const std::string& line : kernings) {
            out << line << "\n";
        }
    }
    // Closing flushes what is still buffered, so a late write error shows in the test that
    // follows.
    out.close();
    if (!out) {
        error = "cannot write " + descriptionPath;
        return false;
    }
    return true;
}

}  // namespace assetgen
