#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A TrueType font opened with FreeType from an asset's bytes. Faces are kept by file name and
// shared; GL thread only (FreeType faces are not thread-safe).
class FontFace {
public:
    struct GlyphBitmap {
        int width = 0;
        int height = 0;
        int left = 0;                            // from the pen to the bitmap's left edge
        int top = 0;                             // from the baseline up to the bitmap's top row
        float advance = 0;                       // pen movement in pixels
        const std::uint8_t* coverage = nullptr;  // width × height, top row first, valid until the next call
        int pitch = 0;
    };

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The kept face, else reads the file through FileUtils and opens it; null and a log line when it
    // is missing or not a font.
    static std::shared_ptr<FontFace> load(const std::string& fontFile);
    static void purgeCache();

    // Sets the em size for the calls below; false when the font cannot take it.
    bool setPixelSize(int pixels);
    float ascender() const;
    float descender() const;  // negative: below the baseline
    float lineHeight() const;
    float advance(char32_t codePoint);
    float kerning(char32_t left, char32_t right);
    // Renders one glyph at the current size; false when the font has no glyph for it.
    bool render(char32_t codePoint, GlyphBitmap& bitmap);

private:
    FontFace() = default;

    std::vector<std::uint8_t> bytes_;  // FreeType reads the face from here while it lives
    void* face_ = nullptr;
    int pixelSize_ = 0;
};

}  // namespace engine
