/*
 * Turns a string into textured quads from a bitmap font and draws them. Creation loads the font
 * and its page textures, and every setter that changes a value runs the layout again. Layout
 * decodes the text, cuts it at line feeds, wraps each paragraph into scratch lines, and then
 * writes one triangle list grouped by page. Drawing only reads the finished arrays. Placed glyphs
 * point into the font's table, which the label's shared pointer keeps alive.
 */
#include "engine/text/BitmapFontLabel.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderProgram.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/Utf8.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

// Moves a pen along the paragraph and stores each glyph with its pen position. `used` counts lines
// across paragraphs, so each call appends after the last. An empty paragraph still takes one empty
// line, which preserves blank lines in the text.
void BitmapFontLabel::wrapParagraph(const char32_t* begin, const char32_t* end, std::size_t& used) {
    const BitmapFont& font = *font_;
    const float width = width_;
    const bool breakWithoutSpace = breakWithoutSpace_;
    std::vector<Line>& lines = lineScratch_;
    // Reuses a line left by an earlier layout when there is one; clearing it keeps its memory.
    // Growing the vector can move its elements, so a line pointer from before the call must be
    // replaced by the result.
    auto startLine = [&]() -> Line* {
        if (used == lines.size()) {
            lines.emplace_back();
        }
        Line& fresh = lines[used++];
        fresh.glyphs.clear();
        fresh.width = 0.0f;
        return &fresh;
    };
    Line* line = startLine();
    float pen = 0.0f;
    char32_t previous = 0;
    // Spaces where a line was wrapped are dropped, not carried to the next line's start.
    bool afterWrap = false;
    // Trims and measures the current line, then opens another if `more` is set. A paragraph's last
    // line passes through here too, so its trailing spaces are also trimmed.
    auto finish = [&](bool more) {
        // Spaces at the end of a wrapped line take no room.
        while (!line->glyphs.empty() && line->glyphs.back().glyph->rect.size.width == 0.0f) {
            line->glyphs.pop_back();
        }
        line->width = 0.0f;
        // A glyph's picture may reach past its advance, so the larger edge counts: at x 20 with
        // advance 8, offset 1 and width 10, the line is max(28, 31) = 31 wide.
        for (const PlacedGlyph& placed : line->glyphs) {
            const BitmapGlyph& g = *placed.glyph;
            line->width = std::max(line->width,
                                   std::max(placed.x + g.xAdvance, placed.x + g.xOffset + g.rect.size.width));
        }
        if (more) {
            line = startLine();
        }
        // With no previous character, the first glyph of the new line is not kerned against the
        // last one of the old line.
        pen = 0.0f;
        previous = 0;
        afterWrap = true;
    };
    auto place = [&](char32_t point, const BitmapGlyph* glyph) {
        // Kerning moves the pen before the position is stored: pen 20, kerning -2 and advance 9
        // put the glyph at 18 and leave the pen at 27.
        if (previous) {
            pen += font.kerning(previous, point);
        }
        line->glyphs.push_back({glyph, pen});
        pen += glyph->xAdvance;
        previous = point;
        afterWrap = false;
    };
    const bool wraps = width > 0.0f;
    afterWrap = false;
    const char32_t* i = begin;
    while (i < end) {
        // Without wrapping, or when words may be broken, glyphs are handled one by one. A
        // character the font lacks is skipped and leaves the pen and the kerning partner alone.
        if (!wraps || breakWithoutSpace) {
            const BitmapGlyph* glyph = font.glyph(*i);
            if (!glyph) {
                ++i;
                continue;
            }
            // An empty line takes its glyph even if that is wider than the line, so no empty line
            // is made ahead of it. With width 100, pen 95, offset 1 and glyph width 8, the edge at
            // 104 starts a new line.
            if (wraps && !line->glyphs.empty() && *i != U' ' &&
                pen + glyph->xOffset + glyph->rect.size.width > width) {
                finish(true);
            }
            if (!(afterWrap && *i == U' ')) {
                place(*i, glyph);
            }
            ++i;
            continue;
        }
        // Word wrapping: a word goes to the next line when it does not fit; a word longer than a line
        // stays whole.
        const char32_t* wordEnd = i;
        while (wordEnd < end && *wordEnd != U' ') {
            ++wordEnd;
        }
        // An empty word means i stands on a space, so a run of spaces is handled one at a time.
        // Leading spaces of a paragraph are placed, as only a wrap sets afterWrap.
        if (wordEnd == i) {
            if (const BitmapGlyph* space = font.glyph(U' '); space && !afterWrap) {
                place(U' ', space);
            }
            ++i;
            continue;
        }
        // Measures the word with the same kerning and advances that placing it would use, but on
        // copies, so the decision to wrap falls before any of its glyphs is placed.
        float wordPen = pen;
        float wordRight = pen;
        char32_t before = previous;
        for (const char32_t* c = i; c < wordEnd; ++c) {
            const BitmapGlyph* glyph = font.glyph(*c);
            if (!glyph) {
                continue;
            }
            if (before) {
                wordPen += font.kerning(before, *c);
            }
            wordRight = std::max(wordRight, wordPen + glyph->xOffset + glyph->rect.size.width);
            wordPen += glyph->xAdvance;
            before = *c;
        }
        // wordRight already includes the pen: with width 100, a word reaching from 60 to 108 moves
        // down whole and is placed again from pen 0.
        if (!line->glyphs.empty() && wordRight > width) {
            finish(true);
        }
        for (const char32_t* c = i; c < wordEnd; ++c) {
            if (const BitmapGlyph* glyph = font.glyph(*c)) {
                place(*c, glyph);
            }
        }
        i = wordEnd;
    }
    finish(false);
}

// Balances the retain made in init, also for a label whose init stopped halfway. Entries are null
// for pages without a name.
BitmapFontLabel::~BitmapFontLabel() {
    for (Texture2D* page : pages_) {
        if (page) {
            page->release();
        }
    }
}

BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fntFile, float width,
                                         TextAlignment alignment, Point imageOffset) {
    auto* label = new BitmapFontLabel();
    if (!label->init(text, fntFile, width, alignment, imageOffset)) {
        label->release();
        return nullptr;
    }
    return autoreleased(label);
}

bool BitmapFontLabel::init(const std::string& text, const std::string& fntFile, float width,
                           TextAlignment alignment, Point imageOffset) {
    font_ = BitmapFont::load(fntFile);
    if (!font_) {
        return false;
    }
    // Pages are named relative to the description's own folder.
    const std::size_t slash = fntFile.find_last_of('/');
    // For "fonts/big.fnt" the folder is "fonts/", so page "big_0.png" is loaded as
    // "fonts/big_0.png". Without a slash the page name is used alone.
    const std::string folder = slash == std::string::npos ? std::string() : fntFile.substr(0, slash + 1);
    for (const std::string& page : font_->pages()) {
        Texture2D* texture = page.empty() ? nullptr : TextureCache::instance().addImage(folder + page);
        if (!page.empty() && !texture) {
            log(LogPriority::Error, "engine", "bitmap font: %s has no page %s", fntFile.c_str(),
                page.c_str());
            return false;
        }
        if (texture) {
            texture->retain();
        }
        // Null is stored too, so that an index in pages_ stays equal to the page number in the
        // glyphs.
        pages_.push_back(texture);
    }
    // The fields are set directly, not through the setters, so a new label is laid out just once,
    // after its font and pages are in place.
    fntFile_ = fntFile;
    text_ = text;
    width_ = width;
    alignment_ = alignment;
    imageOffset_ = imageOffset;
    setAnchorPoint({0.5f, 0.5f});
    layout();
    return true;
}

// Layout runs before returning, so content size, line count and ink rectangle are current at once.
// Several changes in a row each cost a layout.
void BitmapFontLabel::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    layout();
}

void BitmapFontLabel::setWidth(float width) {
    if (width == width_) {
        return;
    }
    width_ = width;
    layout();
}

// Alignment does not alter the wrapping, but its shift is built into the vertex positions, so they
// must be written again.
void BitmapFontLabel::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_) {
        return;
    }
    alignment_ = alignment;
    layout();
}

void BitmapFontLabel::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == breakWithoutSpace_) {
        return;
    }
    breakWithoutSpace_ = breakWithoutSpace;
    layout();
}

// Wraps and measures all lines before writing any quad, because the alignment shift and the upward
// y axis need the final content size.
void BitmapFontLabel::layout() {
    ++layoutCount_;
    positions_.clear();
    texCoords_.clear();
    batches_.clear();
    quads_ = 0;
    Utf8::decode(text_, points_);
    std::size_t used = 0;
    // Empty text gives no lines and a size of zero, whereas "a\n" gives two lines, the second one
    // empty.
    if (!points_.empty()) {
        const char32_t* begin = points_.data();
        const char32_t* end = begin + points_.size();
        while (true) {
            const char32_t* feed = std::find(begin, end, U'\n');
            wrapParagraph(begin, feed, used);
            if (feed == end) {
                break;
            }
            begin = feed + 1;
        }
    }
    lines_ = used;
    float contentWidth = 0.0f;
    // lineScratch_ may still hold more lines from a longer text; only the first `used` belong to
    // this layout.
    for (std::size_t row = 0; row < used; ++row) {
        contentWidth = std::max(contentWidth, lineScratch_[row].width);
    }
    const float lineHeight = font_->lineHeight();
    const float contentHeight = lineHeight * static_cast<float>(used);
    setContentSize({contentWidth, contentHeight});

    // Each extent starts at the opposite edge of the content, for the min and max below to move.
    // Without quads these values mean nothing, hence the empty rectangle at the end.
    float inkLeft = contentWidth;
    float inkRight = 0.0f;
    float inkBottom = contentHeight;
    float inkTop = 0.0f;
    float shiftFactor = 0.0f;
    if (alignment_ == TextAlignment::Center) {
        shiftFactor = 0.5f;
    } else if (alignment_ == TextAlignment::Right) {
        shiftFactor = 1.0f;
    }
    // Goes over all lines once per page, so that the quads of a page lie together and need one
    // draw call.
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        if (!pages_[page]) {
            continue;
        }
        const float pageWidth = static_cast<float>(pages_[page]->pixelsWide());
        const float pageHeight = static_cast<float>(pages_[page]->pixelsHigh());
        Batch batch;
        batch.page = static_cast<int>(page);
        // Three floats make one position: after two glyphs there are 36 floats, so the next batch
        // starts at vertex 12.
        batch.first = positions_.size() / 3;
        for (std::size_t row = 0; row < used; ++row) {
            const Line& line = lineScratch_[row];
            // With content 200 wide and a line of 120, centering shifts by 40 and right alignment
            // by 80.
            const float shift = (contentWidth - line.width) * shiftFactor;
            // y grows upward, so row 0 is highest: three lines of height 20 have their tops at 60,
            // 40 and 20.
            const float lineTop = contentHeight - lineHeight * static_cast<float>(row);
            for (const PlacedGlyph& placed : line.glyphs) {
                const BitmapGlyph& g = *placed.glyph;
                if (g.page != static_cast<int>(page) || g.rect.size.width <= 0.0f ||
                    g.rect.size.height <= 0.0f) {
                    continue;
                }
                const float x0 = shift + placed.x + g.xOffset;
                const float x1 = x0 + g.rect.size.width;
                // yOffset counts down from the line's top: top 60, offset 4 and height 12 give a
                // quad from y 44 to 56.
                const float y1 = lineTop - g.yOffset;
                const float y0 = y1 - g.rect.size.height;
                inkLeft = std::min(inkLeft, x0);
                inkRight = std::max(inkRight, x1);
                inkBottom = std::min(inkBottom, y0);
                inkTop = std::max(inkTop, y1);
                // Divides by the loaded texture's size, not the page size in the description. A
                // glyph at x 64 with image offset 32 on a texture 512 wide starts at 96 / 512 =
                // 0.1875.
                const float s0 = (g.rect.origin.x + imageOffset_.x) / pageWidth;
                const float s1 = (g.rect.origin.x + imageOffset_.x + g.rect.size.width) / pageWidth;
                const float t0 = (g.rect.origin.y + imageOffset_.y) / pageHeight;
                const float t1 = (g.rect.origin.y + imageOffset_.y + g.rect.size.height) / pageHeight;
                // Page rows run downward: the glyph's top edge samples the smaller t.
                const float corners[6][4] = {{x0, y0, s0, t1}, {x1, y0, s1, t1}, {x0, y1, s0, t0},
                                             {x1, y0, s1, t1}, {x1, y1, s1, t0}, {x0, y1, s0, t0}};
                for (const auto& corner : corners) {
                    positions_.insert(positions_.end(), {corner[0], corner[1], 0.0f});
                    texCoords_.insert(texCoords_.end(), {corner[2], corner[3]});
                }
                ++quads_;
            }
        }
        batch.count = positions_.size() / 3 - batch.first;
        if (batch.count > 0) {
            batches_.push_back(batch);
        }
    }
    ink_ = quads_ > 0 ? Rect{{inkLeft, inkBottom}, {inkRight - inkLeft, inkTop - inkBottom}} : Rect{};
}

void BitmapFontLabel::draw() {
    if (batches_.empty() || !GLState::drawsEnabled()) {
        return;
    }
    // One colour for every vertex, as a constant attribute.
    const Color tint = premultipliedTint();
    for (const Batch& batch : batches_) {
        Texture2D* page = pages_[static_cast<std::size_t>(batch.page)];
        ShaderProgram* program = page->shaderProgram();
        // A page without a program is left out, and the other pages are still drawn.
        if (!program) {
            continue;
        }
        // The program must be current first, because GL sets uniforms on the program in use.
        program->use();
        program->setUniformsForBuiltins();
        GLState::bindTexture2D(page->name());
        // Color is left out of the flags because GL takes the constant value only while that
        // attribute's array is disabled.
        GLState::enableVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagTexCoord);
        glVertexAttrib4f(kVertexAttribColor, tint.r, tint.g, tint.b, tint.a);
        // These are addresses in the label's own vectors, which GL reads during the draw call.
        // With a buffer bound to GL_ARRAY_BUFFER they would be taken as offsets into it.
        glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions_.data());
        glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords_.data());
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    }
}

}  // namespace engine
