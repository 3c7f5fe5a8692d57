/*
 * Turns a text into lines, writes their glyphs into a pixel buffer and uploads that as a texture
 * which draw() shows as one quad. The setters store a value and mark the label dirty; renderIfDue,
 * reached from the size queries, visit and draw, then renders once for however many changes came
 * before. render sets the face's pixel size and decodes the text into points_ before it calls
 * breakLines, which measures with both and leaves its result in lines_.
 */
#include "engine/text/TrueTypeLabel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/Utf8.h"
#include "engine/textures/Texture2D.h"

namespace engine {
namespace {

// Sums the advances in [begin, end) and the kerning between neighbours. The first point gets no
// kerning, as nothing stands to its left on the line: three points add three advances and two
// kernings, an empty range gives 0.
float measure(FontFace& face, const std::vector<char32_t>& points, std::size_t begin, std::size_t end) {
    float pen = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin) {
            pen += face.kerning(points[i - 1], points[i]);
        }
        pen += face.advance(points[i]);
    }
    return pen;
}

}  // namespace

// Lines of the text: split at line feeds, and when `width` is positive wrapped at spaces (a word
// longer than a line is broken where it no longer fits).
void TrueTypeLabel::breakLines(float width) {
    FontFace& face = *face_;
    const std::vector<char32_t>& points = points_;
    std::vector<Line>& lines = lines_;
    lines.clear();
    std::size_t start = 0;
    // The test is <= so that a line feed at the end opens a last empty line: "a\n" has size 2, the
    // first pass gives [0, 1) and moves start to 2, and the second gives [2, 2). An empty range is
    // a line too.
    while (start <= points.size()) {
        std::size_t feed = start;
        while (feed < points.size() && points[feed] != U'\n') {
            ++feed;
        }
        std::size_t lineStart = start;
        while (true) {
            // With wrapping off, or when the rest up to the feed fits, that rest becomes one line;
            // spaces at its end stay in and count towards its width.
            if (width <= 0.0f || measure(face, points, lineStart, feed) <= width) {
                lines.push_back({lineStart, feed, measure(face, points, lineStart, feed)});
                break;
            }
            // The longest prefix that fits, preferring a break after a space.
            std::size_t fit = lineStart;
            float pen = 0.0f;
            while (fit < feed) {
                const float next = pen + face.advance(points[fit]) +
                                   (fit > lineStart ? face.kerning(points[fit - 1], points[fit]) : 0.0f);
                // The first point is taken even when it is wider than the line. Without that, fit
                // would stay at lineStart and the loop would never move on.
                if (next > width && fit > lineStart) {
                    break;
                }
                pen = next;
                ++fit;
            }
            std::size_t cut = fit;
            // Looks back from fit for the last space and cuts after it; with no space in the
            // prefix, cut stays at fit and the word is broken there. For "ab cd" with room for
            // four points, fit is 4, the space at index 2 makes cut 3, the line becomes [0, 2) and
            // the next one starts at 3.
            for (std::size_t i = fit; i > lineStart; --i) {
                if (points[i - 1] == U' ') {
                    cut = i;
                    break;
                }
            }
            std::size_t lineEnd = cut;
            // Spaces before the break are left out of the line, so they do not shift centred or
            // right-aligned text.
            while (lineEnd > lineStart && points[lineEnd - 1] == U' ') {
                --lineEnd;
            }
            lines.push_back({lineStart, lineEnd, measure(face, points, lineStart, lineEnd)});
            lineStart = cut;
            while (lineStart < feed && points[lineStart] == U' ') {
                ++lineStart;
            }
            // Only spaces were left before the feed: they are dropped rather than given a line of
            // their own.
            if (lineStart >= feed) {
                break;
            }
        }
        start = feed + 1;
    }
}

TrueTypeLabel::~TrueTypeLabel() {
    if (texture_) {
        texture_->release();
    }
}

TrueTypeLabel* TrueTypeLabel::create(const std::string& text, const std::string& fontFile, float fontSize,
                                     const Size& box, TextAlignment alignment,
                                     VerticalTextAlignment verticalAlignment) {
    auto* label = new TrueTypeLabel();
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->box_ = box;
    label->alignment_ = alignment;
    label->verticalAlignment_ = verticalAlignment;
    label->setAnchorPoint({0.5f, 0.5f});
    // Until the first rendering the content size is just the box, (0, 0) when none was given;
    // renderedContentSize() renders first.
    label->setContentSize(box);
    return autoreleased(label);
}

void TrueTypeLabel::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        invalidate();
    }
}

void TrueTypeLabel::setFontName(const std::string& fontFile) {
    if (fontFile != fontFile_) {
        fontFile_ = fontFile;
        face_.reset();
        // render loads a face only while this is false, so a file that failed to load is not tried
        // again until the name changes.
        faceTried_ = false;
        invalidate();
    }
}

void TrueTypeLabel::setFontSize(float size) {
    if (size != fontSize_) {
        fontSize_ = size;
        invalidate();
    }
}

void TrueTypeLabel::setDimensions(const Size& box) {
    if (box != box_) {
        box_ = box;
        invalidate();
    }
}

void TrueTypeLabel::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        invalidate();
    }
}

void TrueTypeLabel::setVerticalAlignment(VerticalTextAlignment alignment) {
    if (alignment != verticalAlignment_) {
        verticalAlignment_ = alignment;
        invalidate();
    }
}

Size TrueTypeLabel::textureSize() {
    renderIfDue();
    // Tests showing_ rather than texture_, because the texture outlives its text: after the string
    // becomes empty it would still report the earlier size.
    return showing_ ? texture_->contentSize() : Size{};
}

Texture2D* TrueTypeLabel::texture() {
    renderIfDue();
    return texture_;
}

Size TrueTypeLabel::renderedContentSize() {
    renderIfDue();
    return contentSize();
}

Rect TrueTypeLabel::inkRect() {
    renderIfDue();
    return showing_ ? ink_ : Rect{};
}

void TrueTypeLabel::renderIfDue() {
    if (dirty_) {
        // Cleared whether or not the rendering succeeds, so a failing font is not retried at every
        // draw, only after the next change.
        dirty_ = false;
        render();
    }
}

void TrueTypeLabel::render() {
    ++renderCount_;
    // Reset before the early returns below, which leave nothing showing but keep texture_ for a
    // later text.
    showing_ = false;
    ink_ = Rect{};
    if (!faceTried_) {
        faceTried_ = true;
        face_ = FontFace::load(fontFile_);
    }
    // Rounded to whole pixels: 12.4 renders at 12.
    const int pixelSize = static_cast<int>(std::lround(fontSize_));
    if (!face_ || text_.empty() || !face_->setPixelSize(pixelSize)) {
        setContentSize(box_);
        return;
    }
    FontFace& face = *face_;
    Utf8::decode(text_, points_);
    const std::vector<char32_t>& points = points_;
    breakLines(box_.width);
    const std::vector<Line>& lines = lines_;
    // Whole-pixel heights put each baseline on a pixel row: with a line height of 18.3 and an
    // ascender of 14.2, text aligned to the top has baselines at 15, 34 and 53.
    const float lineHeight = std::ceil(face.lineHeight());
    const float ascender = std::ceil(face.ascender());
    float textWidth = 0.0f;
    for (const Line& line : lines) {
        textWidth = std::max(textWidth, line.width);
    }
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    // A box side of 0 takes the measured text instead, rounded up so that a fraction of a pixel
    // still gets its column: 100.2 gives 101.
    const int width =
        std::min(kMaxTextureSide, static_cast<int>(std::ceil(box_.width > 0 ? box_.width : textWidth)));
    const int height =
        std::min(kMaxTextureSide, static_cast<int>(std::ceil(box_.height > 0 ? box_.height : textHeight)));
    if (width <= 0 || height <= 0) {
        setContentSize(box_);
        return;
    }

    // Becomes negative when the text is taller than the box. Three lines of 19 centred in a height
    // of 40 give floor(-8.5) = -9, and the row test below cuts 9 rows at the top and 8 at the
    // bottom.
    float top = 0.0f;
    if (verticalAlignment_ == VerticalTextAlignment::Center) {
        top = std::floor((static_cast<float>(height) - textHeight) / 2.0f);
    } else if (verticalAlignment_ == VerticalTextAlignment::Bottom) {
        top = static_cast<float>(height) - textHeight;
    }
    // A text that fits the texture is drawn into its top-left corner, the rest cleared.
    const bool inPlace = texture_ && static_cast<unsigned>(width) <= texture_->pixelsWide() &&
                         static_cast<unsigned>(height) <= texture_->pixelsHigh();
    // In place, the buffer has the texture's dimensions, not the text's, so rows are a texture
    // width apart. For a text 40 wide in a texture 64 wide, the pixel in column 3 of row 2 starts
    // at byte (2 * 64 + 3) * 4 = 524.
    const std::size_t stride = inPlace ? texture_->pixelsWide() : static_cast<std::size_t>(width);
    const std::size_t rows = inPlace ? texture_->pixelsHigh() : static_cast<std::size_t>(height);
    // White coverage, premultiplied (every channel is the alpha); the node's colour tints it.
    pixels_.assign(stride * rows * 4, 0);
    std::vector<std::uint8_t>& rgba = pixels_;
    // Rows from the top, as the glyphs are written.
    int inkLeft = width;
    // The bounds start inverted, so if no glyph has a bitmap the test at the end fails and ink_
    // stays empty.
    int inkRight = 0;
    int inkTopRow = height;
    int inkBottomRow = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const Line& line = lines[row];
        float pen = 0.0f;
        if (alignment_ == TextAlignment::Center) {
            pen = std::floor((static_cast<float>(width) - line.width) / 2.0f);
        } else if (alignment_ == TextAlignment::Right) {
            pen = static_cast<float>(width) - line.width;
        }
        const int baseline = static_cast<int>(top + lineHeight * static_cast<float>(row) + ascender);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) {
                pen += face.kerning(points[i - 1], points[i]);
            }
            FontFace::GlyphBitmap glyph;
            if (!face.render(points[i], glyph)) {
                continue;
            }
            // Only the placement is rounded while pen keeps its fraction, so errors do not add up:
            // advances of 7.4 put glyphs at 0, 7, 15 and 22.
            const int left = static_cast<int>(std::lround(pen)) + glyph.left;
            // glyph.top counts upwards from the baseline while rows count down: baseline 15 and
            // top 11 start the glyph at row 4.
            const int glyphTop = baseline - glyph.top;
            if (glyph.width > 0 && glyph.height > 0) {
                // The extent takes in the glyph's whole bitmap, faint or blank pixels included,
                // with each edge clamped to the text's area.
                inkLeft = std::min(inkLeft, std::max(left, 0));
                inkRight = std::max(inkRight, std::min(left + glyph.width, width));
                inkTopRow = std::min(inkTopRow, std::max(glyphTop, 0));
                inkBottomRow = std::max(inkBottomRow, std::min(glyphTop + glyph.height, height));
            }
            for (int y = 0; y < glyph.height; ++y) {
                const int targetY = glyphTop + y;
                if (targetY < 0 || targetY >= height) {
                    continue;
                }
                const std::uint8_t* source = glyph.coverage + y * glyph.pitch;
                for (int x = 0; x < glyph.width; ++x) {
                    const int targetX = left + x;
                    if (targetX < 0 || targetX >= width || source[x] == 0) {
                        continue;
                    }
                    std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(targetY) * stride +
                                                 static_cast<std::size_t>(targetX)) *
                                                4];
                    // Where glyphs overlap, the stronger coverage stays: 90 over 200 leaves 200,
                    // so the soft edge of one glyph does not eat into its neighbour.
                    const std::uint8_t value = std::max(pixel[3], source[x]);
                    pixel[0] = pixel[1] = pixel[2] = pixel[3] = value;
                }
            }
            pen += glyph.advance;
        }
    }
    if (inPlace) {
        texture_->replaceRGBA(rgba.data(), width, height);
    } else {
        if (texture_) {
            texture_->release();
        }
        // The new texture has exactly the text's size. Since a shorter text later goes in place,
        // the texture grows when needed but does not shrink.
        texture_ = Texture2D::createWithRGBA(rgba.data(), width, height);
    }
    showing_ = texture_ != nullptr;
    setContentSize({static_cast<float>(width), static_cast<float>(height)});
    if (inkRight > inkLeft && inkBottomRow > inkTopRow) {
        // Turns rows counted from the top into y counted from the bottom: ink in rows 5 to 25 of a
        // height of 40 gives y = 15 and height 20.
        ink_ = Rect{{static_cast<float>(inkLeft), static_cast<float>(height - inkBottomRow)},
                    {static_cast<float>(inkRight - inkLeft), static_cast<float>(inkBottomRow - inkTopRow)}};
    }
}

void TrueTypeLabel::visit() {
    renderIfDue();
    Node::visit();
}

void TrueTypeLabel::draw() {
    renderIfDue();
    if (!showing_) {
        return;
    }
    const Size size = texture_->contentSize();
    // The corners go bottom left, bottom right, top left, top right; texCoords must keep the same
    // order.
    const float positions[12] = {0, 0, 0, size.width, 0, 0, 0, size.height, 0, size.width, size.height, 0};
    // The image's top row is t = 0; the text fills the texture's top-left part.
    const float s = texture_->maxS();
    const float t = texture_->maxT();
    const float texCoords[8] = {0, t, s, t, 0, 0, s, 0};
    const Color c = premultipliedTint();
    const float colors[16] = {c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a};
    texture_->drawQuad(positions, texCoords, colors);
}

}  // namespace engine
