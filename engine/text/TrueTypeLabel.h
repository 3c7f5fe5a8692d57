#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class FontFace;
class Texture2D;

// A label whose text is rendered with FreeType into a texture of its own, then drawn as one quad
// tinted by the node's colour and opacity. With a box (width and height in pixels) the text wraps
// at the box width and is aligned inside it; a box of (0, 0) sizes the texture to the text, a box
// with width only wraps and takes the text's height. The texture is rendered again only when the
// text, font, size, box or alignment changed, at the next draw or size query; a text that fits the
// texture it has is rendered into that texture in place, so a label whose text changes every frame
// (a counter) allocates nothing per frame. A larger text gets a larger texture.
class TrueTypeLabel : public Node {
public:
    // Larger boxes and texts are cut to this many pixels per side.
    static constexpr int kMaxTextureSide = 2048;

    ~TrueTypeLabel() override;

    // A new label (autoreleased). A font that cannot be loaded still gives a label; it draws nothing
    // (the reason is logged) until a font that loads is set.
    static TrueTypeLabel* create(const std::string& text, const std::string& fontFile, float fontSize,
                                 const Size& box = {}, TextAlignment alignment = TextAlignment::Left,
                                 VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontName(const std::string& fontFile);
    const std::string& fontName() const { return fontFile_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setDimensions(const Size& box);
    const Size& dimensions() const { return box_; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment horizontalAlignment() const { return alignment_; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment verticalAlignment() const { return verticalAlignment_; }

    // The size in pixels of the texture the text is rendered into (rendering it first when due);
    // (0, 0) for an empty text or a font that did not load.
    Size textureSize();
    // The content size after rendering when due.
    Size renderedContentSize();
    // The rendered glyphs' extent in content coordinates (y up, inside the content size), rendering
    // first when due; empty when nothing is inked.
    Rect inkRect();
    // How many times the text was rendered; for tests that check rendering happens only on change.
    std::uint64_t renderCount() const { return renderCount_; }
    // The texture the text is rendered into (rendering it first when due), kept while nothing shows
    // for the next text; null before a first text was rendered. Not retained.
    Texture2D* texture();

    // Renders when due before the node's transform, which places the content size by the anchor.
    void visit() override;
    void draw() override;

private:
    TrueTypeLabel() = default;
    void invalidate() { dirty_ = true; }
    void renderIfDue();
    void render();

    struct Line {
        std::size_t begin = 0;  // code point range of the text
        std::size_t end = 0;
        float width = 0.0f;
    };
    void breakLines(float width);

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0.0f;
    Size box_;
    TextAlignment alignment_ = TextAlignment::Left;
    VerticalTextAlignment verticalAlignment_ = VerticalTextAlignment::Top;
    std::shared_ptr<FontFace> face_;
    bool faceTried_ = false;
    Texture2D* texture_ = nullptr;
    bool showing_ = false;  // whether the texture holds the current text
    bool dirty_ = true;
    Rect ink_;
    // Kept between renderings so that one of a text that fits allocates nothing.
    std::vector<char32_t> points_;
    std::vector<Line> lines_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t renderCount_ = 0;
};

}  // namespace engine
