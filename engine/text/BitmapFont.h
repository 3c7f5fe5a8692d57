#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// One glyph of a bitmap font: its rectangle on a page (pixels, origin top left), where it sits
// relative to the pen and the line's top, and how far it moves the pen.
struct BitmapGlyph {
    Rect rect;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xAdvance = 0.0f;
    int page = 0;
};

// A BMFont text description (".fnt"): the line metrics, the page image files, the glyphs and the
// kerning pairs. Loaded fonts are kept by file name; they hold no GL objects.
class BitmapFont {
public:
    // Parses the description. Page file names must be plain relative names (no "..", not absolute);
    // a description without a usable page or without glyphs is refused with `error`.
    static std::shared_ptr<const BitmapFont> parse(const std::string& text, std::string* error = nullptr);
    // The kept font, else reads the file through FileUtils and keeps it; null and a log line when it
    // is missing or malformed.
    static std::shared_ptr<const BitmapFont> load(const std::string& fntFile);
    static void purgeCache();

    float lineHeight() const { return lineHeight_; }
    float base() const { return base_; }
    Size pageSize() const { return pageSize_; }
    const std::vector<std::string>& pages() const { return pages_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    const BitmapGlyph* glyph(char32_t codePoint) const;
    float kerning(char32_t first, char32_t second) const;

private:
    float lineHeight_ = 0.0f;
    float base_ = 0.0f;
    Size pageSize_;
    std::vector<std::string> pages_;
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::unordered_map<std::uint64_t, float> kernings_;
};

}  // namespace engine
