// Bitmap-font labels on the fonts assetgen makes at build time: layout against the python reader
// of the same description, alignment and wrapping, and what a label draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/BitmapFontLabel.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"

namespace {

using engine::BitmapFontLabel;
using engine::TextAlignment;
using testing_support::HeadlessGL;

const std::string kFont = std::string(GLH_TEST_FONTS_DIR) + "/TestSans.fnt";
constexpr float kLineHeight = 19.0f;  // of TestSans at 16 pixels, as the description says

engine::Scene* sceneWith(engine::Node* node) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    return scene;
}

TEST(BitmapFontLabel, OneLineIsAsWideAsTheReferenceLayout) {
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    // The last text is three two-byte characters and an exclamation mark, so it is 7 bytes but 4
    // characters; a layout that went by bytes would get the wrong width.
    const std::vector<std::string> texts = {"Hello", "1,234,567", "WAVE Type", "AV To",
                                            "\xC3\x85\xC3\xA9\xC3\xBC!"};
    std::string input;
    for (const std::string& text : texts) {
        input += text + "\n";
    }
    const auto reference = testing_support::runPythonReference("bmfont.py", {"width", kFont}, input);
    ASSERT_EQ(reference.exitCode, 0);
    const auto widths = testing_support::outputLines(reference.output);
    ASSERT_EQ(widths.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        BitmapFontLabel* label = BitmapFontLabel::create(texts[i], kFont);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->contentSize().width, std::stof(widths[i])) << texts[i];
        EXPECT_FLOAT_EQ(label->contentSize().height, kLineHeight) << texts[i];
        EXPECT_EQ(label->lineCount(), 1u);
    }
}

TEST(BitmapFontLabel, LinesWrapAtTheWidthAndAtLineFeeds) {
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    BitmapFontLabel* feeds = BitmapFontLabel::create("a\nbb\n\nc", kFont);
    // Three line feeds make four lines. The empty line between the two feeds in a row counts and
    // takes its full height: 4 * 19 = 76.
    EXPECT_EQ(feeds->lineCount(), 4u);
    EXPECT_FLOAT_EQ(feeds->contentSize().height, 4 * kLineHeight);

    BitmapFontLabel* words = BitmapFontLabel::create("one two three four five", kFont, 60.0f);
    // Where the words break depends on the glyph widths, so only bounds are checked: at least
    // three lines, none wider than 60, and a height that agrees with the line count.
    EXPECT_GE(words->lineCount(), 3u);
    EXPECT_LE(words->contentSize().width, 60.0f);
    EXPECT_FLOAT_EQ(words->contentSize().height, kLineHeight * static_cast<float>(words->lineCount()));

    // A long number has no space to break at: it stays on one line unless breaking inside is allowed.
    BitmapFontLabel* number = BitmapFontLabel::create("12345678901234567890", kFont, 60.0f);
    EXPECT_EQ(number->lineCount(), 1u);
    EXPECT_GT(number->contentSize().width, 60.0f);
    // Changing the flag on a finished label must lay it out again: the same 20 digits now break
    // inside the number.
    number->setLineBreakWithoutSpace(true);
    EXPECT_GE(number->lineCount(), 3u);
    EXPECT_LE(number->contentSize().width, 60.0f);

    // Automatic width never wraps.
    BitmapFontLabel* automatic = BitmapFontLabel::create("one two three four five", kFont);
    EXPECT_EQ(automatic->lineCount(), 1u);
    automatic->setWidth(60.0f);
    // A width set later must wrap the text exactly as the same width given at creation, which is
    // how words was made.
    EXPECT_EQ(automatic->lineCount(), words->lineCount());
}

TEST(BitmapFontLabel, LaysOutOnlyWhenSomethingThatShapesTheTextChanges) {
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    BitmapFontLabel* label = BitmapFontLabel::create("100", kFont, 200.0f, TextAlignment::Center);
    // Taken after creation, so the checks below compare differences and do not depend on how many
    // layouts create itself makes.
    const auto start = label->layoutCount();
    // The string, alignment and width set here are the ones the label already has, so they must
    // not cause a layout. Colour, opacity and scale do change, but they do not move glyphs within
    // the text.
    label->setString("100");
    label->setColor(255, 0, 0);
    label->setOpacity(128);
    label->setScale(2.0f);
    label->setAlignment(TextAlignment::Center);
    label->setWidth(200.0f);
    EXPECT_EQ(label->layoutCount(), start);
    engine::Director::instance().runWithScene(sceneWith(label));
    gl.pumpFrames(3);
    // Drawing frames must not lay the text out either.
    EXPECT_EQ(label->layoutCount(), start);
    label->setString("1000");
    EXPECT_EQ(label->layoutCount(), start + 1);
    label->setAlignment(TextAlignment::Right);
    label->setWidth(100.0f);
    // One layout each for the string, the alignment and the width: every change is applied at
    // once, not gathered until the next frame.
    EXPECT_EQ(label->layoutCount(), start + 3);
    // One quad for each of the four digits.
    EXPECT_EQ(label->quadCount(), 4u);
}

TEST(BitmapFontLabel, DrawsItsGlyphsInsideItsBoxAroundTheAnchor) {
    HeadlessGL gl(96, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    BitmapFontLabel* label = BitmapFontLabel::create("HHH", kFont);
    label->setPosition(48.0f, 32.0f);
    engine::Director::instance().runWithScene(sceneWith(label));
    gl.pumpFrames();
    const auto box = gl.litBox();
    ASSERT_FALSE(box.empty());
    const engine::Size size = label->contentSize();
    // The anchor is the middle of the label unless set, so the box reaches half its size to each
    // side of (48, 32), with one pixel to spare for rounding. For a height of 19 the rows allowed
    // are 32 - 9.5, cut to 22, less 1 = 21, up to 41 + 1 = 42.
    EXPECT_GE(box.minX, static_cast<int>(48 - size.width / 2) - 1);
    EXPECT_LE(box.maxX, static_cast<int>(48 + size.width / 2) + 1);
    EXPECT_GE(box.minY, static_cast<int>(32 - size.height / 2) - 1);
    EXPECT_LE(box.maxY, static_cast<int>(32 + size.height / 2) + 1);
    // Three capitals fill most of the width and the cap height.
    EXPECT_GE(box.maxX - box.minX, static_cast<int>(size.width * 0.7f));
    EXPECT_GE(box.maxY - box.minY, 9);
    int brightest = 0;
    for (int y = box.minY; y <= box.maxY; ++y) {
        for (int x = box.minX; x <= box.maxX; ++x) {
            const auto p = gl.pixel(x, y);
            // A white label over black gives greys wherever a glyph covers a pixel only in part,
            // so unequal channels would mean a tinted edge.
            EXPECT_TRUE(p.r == p.g && p.g == p.b) << testing_support::describe(p);
            brightest = std::max<int>(brightest, p.r);
        }
    }
    EXPECT_GE(brightest, 250);  // the stems are fully covered

    // The label has not moved, so the box measured before still holds. Pure red must keep green
    // and blue at 0 even on partly covered edges.
    label->setColor(255, 0, 0);
    gl.pumpFrames();
    for (int y = box.minY; y <= box.maxY; ++y) {
        for (int x = box.minX; x <= box.maxX; ++x) {
            const auto p = gl.pixel(x, y);
            ASSERT_EQ(p.g, 0) << x << "," << y;
            ASSERT_EQ(p.b, 0) << x << "," << y;
        }
    }
    label->setOpacity(0);
    gl.pumpFrames();
    EXPECT_TRUE(gl.litBox(0).empty());
}

TEST(BitmapFontLabel, AlignsShorterLinesLeftCentreOrRight) {
    struct Case {
        TextAlignment alignment;
        float position;  // where the short line sits across the label: 0 left, 0.5 centre, 1 right
    };
    for (const Case& c : {Case{TextAlignment::Left, 0.0f}, Case{TextAlignment::Center, 0.5f},
                          Case{TextAlignment::Right, 1.0f}}) {
        // A new context for each alignment keeps the label of the case before out of the picture.
        HeadlessGL gl(128, 64);
        ASSERT_TRUE(gl.ok()) << gl.error();
        // With the automatic width the box is as wide as the six capitals, which leaves room
        // beside the "I" for the alignment to share out.
        BitmapFontLabel* label =
            BitmapFontLabel::create("WWWWWW\nI", kFont, BitmapFontLabel::kAutomaticWidth, c.alignment);
        // Puts the lower left corner of the box at (8, 4). The second line then takes rows 4 to
        // 22, counted from the bottom, and the scan below stops before row 4 + 19 = 23.
        label->setAnchorPoint({0.0f, 0.0f});
        label->setPosition(8.0f, 4.0f);
        engine::Director::instance().runWithScene(sceneWith(label));
        gl.pumpFrames();
        // Only the lower line ("I") lies below the first line's bottom.
        int minX = 1000, maxX = -1;
        for (int y = 0; y < 4 + static_cast<int>(kLineHeight); ++y) {
            for (int x = 0; x < gl.width(); ++x) {
                if (gl.pixel(x, y).r > 60) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
        }
        // maxX is still -1 if no pixel was lit; stopping here keeps the starting values out of the
        // sums below.
        ASSERT_GE(maxX, 0);
        const float width = label->contentSize().width;
        // The 1 is added because maxX is the last lit column, not the edge after it: columns 10 to
        // 12 cover 10 to 13, with the middle at 11.5.
        const float middle = (static_cast<float>(minX + maxX) + 1.0f) / 2.0f;
        // The left edge at 8, plus the share of the free room that the alignment puts before the
        // line, plus half the lit width. With a label 80 wide and an "I" of 2, centring gives 8 +
        // 78 * 0.5 + 1 = 48, the middle of the label.
        const float expected = 8.0f + (width - static_cast<float>(maxX - minX + 1)) * c.position +
                               static_cast<float>(maxX - minX + 1) / 2.0f;
        // The lit pixels of the "I" need not fill the width the layout gives it, so the match is
        // only approximate.
        EXPECT_NEAR(middle, expected, 3.5f) << "alignment " << static_cast<int>(c.alignment);
    }
}

TEST(BitmapFont, RefusesDescriptionsWithUnsafeOrMissingPages) {
    testing_support::LogCapture log;
    // The three refused descriptions share the same common and char lines and differ only in the
    // page: a path that climbs out of its folder, an absolute path, and no page line at all.
    EXPECT_EQ(engine::BitmapFont::parse(
                  "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\n"
                  "page id=0 file=\"../../etc/page.png\"\n"
                  "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"),
              nullptr);
    EXPECT_EQ(engine::BitmapFont::parse(
                  "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\n"
                  "page id=0 file=\"/abs/page.png\"\n"
                  "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"),
              nullptr);
    EXPECT_EQ(engine::BitmapFont::parse(
                  "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\n"
                  "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"),
              nullptr);
    // Glyphs of a page the description does not name are dropped, not drawn.
    const auto font = engine::BitmapFont::parse(
        "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"p.png\"\n"
        "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"
        "char id=66 x=4 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=3\n"
        "char id=67 x=4 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=4294967296\n"
        "char id=68 x=4 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=-4294967296\n"
        "kerning first=65 second=65 amount=-2\n");
    ASSERT_NE(font, nullptr);
    // Only "A" is left of four glyphs. The pages of "C" and "D" are plus and minus 2^32, which cut
    // to 32 bits would both be 0, the page that exists. "D" is not looked up by itself, so this
    // count is what covers it.
    EXPECT_EQ(font->glyphCount(), 1u);
    EXPECT_EQ(font->glyph(U'B'), nullptr);
    EXPECT_EQ(font->glyph(U'C'), nullptr);  // not page 0 by a wrapped conversion
    EXPECT_FLOAT_EQ(font->kerning(U'A', U'A'), -2.0f);

    // Parsing above needed no GL context; one is made only now, for the label.
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    EXPECT_EQ(BitmapFontLabel::create("x", "no/such/font.fnt"), nullptr);
    EXPECT_TRUE(log.contains("bitmap font: cannot read no/such/font.fnt"));
}

}  // namespace
