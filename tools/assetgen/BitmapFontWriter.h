#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct BitmapFontRequest {
    std::string fontPath;              // the TrueType file
    int pixelSize = 0;                 // the em size in pixels
    std::string outputDir;             // where <name>.fnt and <name>_0.png go
    std::string name;                  // file name without extension
    std::vector<unsigned> codePoints;  // the glyphs to render; missing ones are skipped
};

// The printable ASCII range and the Latin-1 letters, signs and digits.
std::vector<unsigned> defaultCodePoints();

// Renders every glyph of the request with FreeType, packs them into one page with a pixel of space
// between glyphs, and writes the page as a white RGBA PNG (coverage in alpha) and the BMFont text
// description naming it. False and `error` when the font cannot be read or a file cannot be written.
bool writeBitmapFont(const BitmapFontRequest& request, std::string& error);

}  // namespace assetgen
