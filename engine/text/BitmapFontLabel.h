#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class BitmapFont;
struct BitmapGlyph;
class Texture2D;

// A label drawn from a bitmap font (a BMFont text description and its page images). The glyphs
// are laid out when the text, width, alignment or line breaking change, never while drawing.
// Its content size is the laid-out text; the anchor defaults to the middle.
class BitmapFontLabel : public Node {
public:
    static constexpr float kAutomaticWidth = -1.0f;

    ~BitmapFontLabel() override;

    // A new label (autoreleased), or null and a log line when the font or a page cannot be loaded.
    // Width is the line width in font pixels that lines wrap at; kAutomaticWidth (or 0) never wraps.
    // The image offset moves every glyph rectangle on the page, for fonts packed into a larger sheet.
    static BitmapFontLabel* create(const std::string& text, const std::string& fntFile,
                                   float width = kAutomaticWidth,
                                   TextAlignment alignment = TextAlignment::Left, Point imageOffset = {});

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setWidth(float width);
    float width() const { return width_; }
    void setAlignment(TextAlignment alignment);
    TextAlignment alignment() const { return alignment_; }
    // Lets lines break inside a word (text without spaces, such as long numbers).
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool lineBreakWithoutSpace() const { return breakWithoutSpace_; }
    const std::string& fntFile() const { return fntFile_; }

    // How many times the glyphs were laid out; for tests that check layout happens only on change.
    std::uint64_t layoutCount() const { return layoutCount_; }
    // The glyph quads of the current layout (spaces and missing glyphs have none).
    std::size_t quadCount() const { return quads_; }
    // The laid-out lines.
    std::size_t lineCount() const { return lines_; }
    // The glyph quads' extent in content coordinates (what the label inks); empty without glyphs.
    const Rect& inkRect() const { return ink_; }

    void draw() override;

private:
    BitmapFontLabel() = default;
    bool init(const std::string& text, const std::string& fntFile, float width, TextAlignment alignment,
              Point imageOffset);
    void layout();

    struct PlacedGlyph {
        const BitmapGlyph* glyph;
        float x;  // pen position of the glyph on its line
    };
    struct Line {
        std::vector<PlacedGlyph> glyphs;
        float width = 0.0f;
    };
    // Lays one paragraph (no line feeds) into lines no wider than the width (when positive), from
    // lineScratch_[used] on.
    void wrapParagraph(const char32_t* begin, const char32_t* end, std::size_t& used);

    struct Batch {
        int page = 0;
        std::size_t first = 0;  // first vertex
        std::size_t count = 0;  // vertices
    };

    std::string text_;
    std::string fntFile_;
    float width_ = kAutomaticWidth;
    TextAlignment alignment_ = TextAlignment::Left;
    bool breakWithoutSpace_ = false;
    Point imageOffset_;
    std::shared_ptr<const BitmapFont> font_;
    std::vector<Texture2D*> pages_;
    // Two triangles per glyph, grouped by page.
    std::vector<float> positions_;
    std::vector<float> texCoords_;
    std::vector<Batch> batches_;
    // Kept between layouts so that a label whose text changes often reuses their memory.
    std::vector<char32_t> points_;
    std::vector<Line> lineScratch_;
    std::size_t quads_ = 0;
    std::size_t lines_ = 0;
    Rect ink_;
    std::uint64_t layoutCount_ = 0;
};

}  // namespace engine
