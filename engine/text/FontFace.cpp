/*
 * Opens font files with FreeType and answers questions about metrics, kerning and glyph bitmaps at
 * one current pixel size. Loading returns the kept face for a name, or reads the bytes, opens a
 * face over them and keeps it. All holders of a name share one face and its size, so a user should
 * set the size before each run of queries. FreeType gives these measures in 1/64 pixel, hence the
 * divisions by 64.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>

#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Started once, on first use. A failed start is remembered as null and not tried again.
FT_Library library() {
    static FT_Library instance = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            log(LogPriority::Error, "engine", "font: FreeType cannot start");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return instance;
}

std::map<std::string, std::shared_ptr<FontFace>>& cache() {
    static auto* faces = new std::map<std::string, std::shared_ptr<FontFace>>();
    return *faces;
}

FT_Face asFace(void* face) {
    return static_cast<FT_Face>(face);
}

}  // namespace

// The face is closed here, before the members are destroyed, so bytes_ still exists while FreeType
// lets go of it.
FontFace::~FontFace() {
    if (face_) {
        FT_Done_Face(asFace(face_));
    }
}

std::shared_ptr<FontFace> FontFace::load(const std::string& fontFile) {
    auto& faces = cache();
    if (const auto kept = faces.find(fontFile); kept != faces.end()) {
        return kept->second;
    }
    FT_Library ft = library();
    if (!ft) {
        return nullptr;
    }
    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<FontFace> font(new FontFace());
    if (!FileUtils::readAsset(fontFile, font->bytes_)) {
        log(LogPriority::Error, "engine", "font: cannot read %s", fontFile.c_str());
        return nullptr;
    }
    // FreeType does not copy the bytes, so they must stay unchanged in the font's own vector for
    // as long as the face is open. Index 0 picks the first face of the file.
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(ft, font->bytes_.data(), static_cast<FT_Long>(font->bytes_.size()), 0, &face) !=
        0) {
        log(LogPriority::Error, "engine", "font: %s is not a font FreeType reads", fontFile.c_str());
        return nullptr;
    }
    font->face_ = face;
    faces[fontFile] = font;
    return font;
}

// Faces held elsewhere stay open; loading the name again opens a second face with its own size.
void FontFace::purgeCache() {
    cache().clear();
}

bool FontFace::setPixelSize(int pixels) {
    if (pixels <= 0) {
        return false;
    }
    // pixelSize_ starts at 0, so the first valid call always reaches FreeType. A refused size
    // leaves the recorded one as it was.
    if (pixels == pixelSize_) {
        return true;
    }
    if (FT_Set_Pixel_Sizes(asFace(face_), 0, static_cast<FT_UInt>(pixels)) != 0) {
        return false;
    }
    pixelSize_ = pixels;
    return true;
}

// Needs a size set first. A stored value of 1184 means 18.5 pixels.
float FontFace::ascender() const {
    return static_cast<float>(asFace(face_)->size->metrics.ascender) / 64.0f;
}

float FontFace::descender() const {
    return static_cast<float>(asFace(face_)->size->metrics.descender) / 64.0f;
}

float FontFace::lineHeight() const {
    return static_cast<float>(asFace(face_)->size->metrics.height) / 64.0f;
}

float FontFace::advance(char32_t codePoint) {
    FT_Face face = asFace(face_);
    // Index 0 stands for a character the font lacks, which gets no advance. Loading a glyph reuses
    // the face's single slot, so it also ends the life of coverage from an earlier render.
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
        return 0.0f;
    }
    return static_cast<float>(face->glyph->advance.x) / 64.0f;
}

float FontFace::kerning(char32_t left, char32_t right) {
    FT_Face face = asFace(face_);
    if (!FT_HAS_KERNING(face)) {
        return 0.0f;
    }
    FT_Vector delta{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &delta) != 0) {
        return 0.0f;
    }
    return static_cast<float>(delta.x) / 64.0f;
}

bool FontFace::render(char32_t codePoint, GlyphBitmap& bitmap) {
    FT_Face face = asFace(face_);
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    bitmap.width = static_cast<int>(slot->bitmap.width);
    bitmap.height = static_cast<int>(slot->bitmap.rows);
    bitmap.left = slot->bitmap_left;
    bitmap.top = slot->bitmap_top;
    bitmap.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // The pixels are borrowed from the face, not copied. Rows are `pitch` bytes apart, which may
    // differ from the width. A space succeeds with an empty bitmap and still has an advance.
    bitmap.coverage = slot->bitmap.buffer;
    bitmap.pitch = slot->bitmap.pitch;
    return true;
}

}  // namespace engine
