// TrueType labels rendered with FreeType: texture sizes, alignment in the box, rendering only on
// change, and what a label draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/TrueTypeLabel.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::TextAlignment;
using engine::TrueTypeLabel;
using engine::VerticalTextAlignment;
using testing_support::HeadlessGL;

// A font from the test folder keeps the measured sizes independent of the fonts installed on the
// machine.
const std::string kFont = std::string(GLH_TEST_FONTS_DIR) + "/TestSans.ttf";

engine::Scene* sceneWith(engine::Node* node) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    return scene;
}

TEST(TrueTypeLabel, SizesItsTextureToTheTextOrToTheBox) {
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    TrueTypeLabel* one = TrueTypeLabel::create("Hello", kFont, 20.0f);
    // No frame has been drawn yet, so the label must have its size ready when asked and not only
    // after a visit.
    const engine::Size line = one->textureSize();
    EXPECT_GT(line.width, 30.0f);
    EXPECT_LT(line.width, 80.0f);
    EXPECT_GE(line.height, 20.0f);  // DejaVu's line is about 1.16 em
    EXPECT_LE(line.height, 26.0f);
    // Without a box the texture is exactly as large as the text.
    EXPECT_EQ(one->renderedContentSize(), line);

    TrueTypeLabel* two = TrueTypeLabel::create("Hello\nHello", kFont, 20.0f);
    // The width is that of the widest line, and both are "Hello"; the height grows by a whole line
    // for each line break.
    EXPECT_EQ(two->textureSize().width, line.width);
    EXPECT_EQ(two->textureSize().height, 2 * line.height);

    TrueTypeLabel* boxed = TrueTypeLabel::create("Hello", kFont, 20.0f, {100, 40});
    // A full box sets the texture's size, whatever room the text itself takes.
    EXPECT_EQ(boxed->textureSize(), (engine::Size{100, 40}));

    // A box with a width only wraps there and takes the text's height.
    TrueTypeLabel* wrapped = TrueTypeLabel::create("aaaa bbbb cccc dddd", kFont, 20.0f, {60, 0});
    EXPECT_EQ(wrapped->textureSize().width, 60.0f);
    EXPECT_GE(wrapped->textureSize().height, 3 * line.height);

    TrueTypeLabel* empty = TrueTypeLabel::create("", kFont, 20.0f);
    // An empty text with no box gives a zero size, not the height of a blank line.
    EXPECT_EQ(empty->textureSize(), (engine::Size{}));
}

TEST(TrueTypeLabel, RendersAgainOnlyWhenTheTextOrItsShapeChanges) {
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    TrueTypeLabel* label = TrueTypeLabel::create("Player", kFont, 16.0f, {64, 32});
    label->setPosition(32, 32);
    engine::Director::instance().runWithScene(sceneWith(label));
    gl.pumpFrames(3);
    // The first frame renders the text and the next two reuse the texture.
    EXPECT_EQ(label->renderCount(), 1u);
    // None of these four calls may cost a rendering: the text and the box are set to the values
    // they already have, and colour and opacity do not alter the rendered texture.
    label->setString("Player");
    label->setColor(255, 0, 0);
    label->setOpacity(100);
    label->setDimensions({64, 32});
    gl.pumpFrames(2);
    EXPECT_EQ(label->renderCount(), 1u);
    label->setString("Other");
    gl.pumpFrames(2);
    EXPECT_EQ(label->renderCount(), 2u);
    // Several changes before a frame cost one rendering.
    label->setFontSize(12.0f);
    label->setHorizontalAlignment(TextAlignment::Right);
    label->setVerticalAlignment(VerticalTextAlignment::Center);
    gl.pumpFrames();
    // The count goes from 2 to 3 for three setters, so they only mark the label as changed and the
    // rendering waits until it is needed.
    EXPECT_EQ(label->renderCount(), 3u);
}

TEST(TrueTypeLabel, PlacesTheTextInsideItsBoxByBothAlignments) {
    struct Case {
        TextAlignment horizontal;
        VerticalTextAlignment vertical;
        float x, y;  // expected middle of the drawn text, as a fraction of the box
    };
    // Each horizontal and each vertical alignment appears once. The surface's y runs up, so Top is
    // 1 and Bottom is 0.
    const Case cases[] = {
        {TextAlignment::Left, VerticalTextAlignment::Top, 0.0f, 1.0f},
        {TextAlignment::Center, VerticalTextAlignment::Center, 0.5f, 0.5f},
        {TextAlignment::Right, VerticalTextAlignment::Bottom, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        HeadlessGL gl(128, 64);
        ASSERT_TRUE(gl.ok()) << gl.error();
        TrueTypeLabel* label = TrueTypeLabel::create("HH", kFont, 16.0f, {120, 60}, c.horizontal, c.vertical);
        label->setAnchorPoint({0, 0});
        label->setPosition(4, 2);
        engine::Director::instance().runWithScene(sceneWith(label));
        gl.pumpFrames();
        const auto box = gl.litBox();
        ASSERT_FALSE(box.empty());
        // The box's corners are both lit pixels, so the size is the difference plus one.
        const float w = static_cast<float>(box.maxX - box.minX + 1);
        const float h = static_cast<float>(box.maxY - box.minY + 1);
        // The text can slide by the box's size less its own, starting from the label's position
        // (4, 2). With w = 20 the middle is expected at 4 + 10 = 14 for Left, 14 + 100 * 0.5 = 64
        // for Center and 14 + 100 = 114 for Right.
        const float midX = static_cast<float>(box.minX) + w / 2;
        const float midY = static_cast<float>(box.minY) + h / 2;
        // The text block is a line high; the H's cap height sits inside it, so allow the line's slack.
        EXPECT_NEAR(midX, 4 + w / 2 + (120 - w) * c.x, 3.0f) << static_cast<int>(c.horizontal);
        EXPECT_NEAR(midY, 2 + h / 2 + (60 - h) * c.y, 7.0f) << static_cast<int>(c.vertical);
    }
}

TEST(TrueTypeLabel, DrawsTintedTextAndNothingWithoutAFont) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    TrueTypeLabel* label = TrueTypeLabel::create("MM", kFont, 24.0f);
    label->setPosition(32, 32);
    label->setColor(0, 255, 0);
    engine::Director::instance().runWithScene(sceneWith(label));
    gl.pumpFrames();
    const auto box = gl.litBox();
    ASSERT_FALSE(box.empty());
    const engine::Size size = label->textureSize();

    // The label is centred on x = 32, so the lit pixels must lie within half the texture's width
    // on either side, give or take a pixel for rounding.
    EXPECT_GE(box.minX, static_cast<int>(32 - size.width / 2) - 1);
    EXPECT_LE(box.maxX, static_cast<int>(32 + size.width / 2) + 1);
    // Guards against a drawing that lies inside the bounds but is much too narrow, such as a
    // single letter.
    EXPECT_GE(box.maxX - box.minX, static_cast<int>(size.width * 0.6f));
    // A green tint leaves no red or blue, whether this pixel falls on a stroke, on its soft edge
    // or on the black between.
    const auto middle = gl.pixel((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2);
    EXPECT_EQ(middle.r, 0);
    EXPECT_EQ(middle.b, 0);

    testing_support::LogCapture log;
    label->setFontName("missing-font.ttf");
    gl.pumpFrames();
    EXPECT_TRUE(gl.litBox(0).empty());
    // A font that cannot be read empties the label; the text rendered with the earlier font must
    // not stay on screen.
    EXPECT_EQ(label->textureSize(), (engine::Size{}));
    EXPECT_TRUE(log.contains("font: cannot read missing-font.ttf"));
}

// The RGB of the surface, alpha left out (blending in a framebuffer leaves it below 255).
std::vector<std::uint8_t> rgbOf(const HeadlessGL& gl) {
    std::vector<std::uint8_t> rgb;
    const std::vector<std::uint8_t>& pixels = gl.pixels();
    // Four bytes a pixel. Testing i + 3 against the size takes whole pixels only and does not wrap
    // on an empty vector, as size() - 3 would.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        rgb.insert(rgb.end(), {pixels[i], pixels[i + 1], pixels[i + 2]});
    }
    return rgb;
}

TEST(TrueTypeLabel, TextsThatFitAreRenderedIntoTheSameTextureAndDrawAsAFreshLabel) {
    HeadlessGL gl(160, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Director& director = engine::Director::instance();
    // The reused label and the fresh one get the same place and colour, so a difference in pixels
    // can come only from the rendering. The anchor at the lower left puts that corner at (3, 5)
    // whatever the text's size.
    auto placed = [](TrueTypeLabel* label) {
        label->setAnchorPoint({0, 0});
        label->setPosition(3, 5);
        label->setColor(255, 200, 40);
        return label;
    };
    TrueTypeLabel* counter = placed(TrueTypeLabel::create("8,888,888", kFont, 24.0f));
    // Each runWithScene below replaces the scene that holds the label. This reference keeps it
    // alive between scenes, until the release at the end.
    counter->retain();
    director.runWithScene(sceneWith(counter));
    gl.pumpFrames();
    engine::Texture2D* texture = counter->texture();
    ASSERT_NE(texture, nullptr);
    // The first text is the longest of the set, so its texture has room for each text in the loop.
    const unsigned wide = texture->pixelsWide();
    const unsigned high = texture->pixelsHigh();

    // Shorter and equal texts, and an empty text in between.
    for (const char* text : {"1", "42", "8,888,888", "", "7", "-3.5"}) {
        SCOPED_TRACE(text);
        counter->setString(text);
        director.runWithScene(sceneWith(counter));
        gl.pumpFrames();
        ASSERT_EQ(counter->texture(), texture);
        EXPECT_EQ(texture->pixelsWide(), wide);
        EXPECT_EQ(texture->pixelsHigh(), high);
        // The lit box must be empty for the empty text and for no other; the texture is still kept
        // for the next text.
        EXPECT_EQ(gl.litBox().empty(), *text == '\0');
        // A copy, taken now because the fresh label is about to be drawn over the same surface.
        const std::vector<std::uint8_t> inPlace = rgbOf(gl);

        TrueTypeLabel* fresh = placed(TrueTypeLabel::create(text, kFont, 24.0f));
        director.runWithScene(sceneWith(fresh));
        gl.pumpFrames();
        // textureSize follows the current text, not the allocated texture: for "1" it matches a
        // fresh label's small size while pixelsWide stays at the width of "8,888,888".
        EXPECT_EQ(counter->textureSize(), fresh->textureSize());
        EXPECT_EQ(counter->renderedContentSize(), fresh->renderedContentSize());
        EXPECT_TRUE(inPlace == rgbOf(gl)) << "the label drew other pixels than a fresh one";
    }

    // A wider text needs a texture of its own size.
    counter->setString("88,888,888,888");
    // The fresh label's scene was the last one shown, so the counter has to be put back in a scene
    // before it draws.
    director.runWithScene(sceneWith(counter));
    gl.pumpFrames();
    ASSERT_NE(counter->texture(), nullptr);
    // The texture is asked for anew, since the pointer kept from the start may refer to one the
    // label has let go.
    EXPECT_GT(counter->texture()->pixelsWide(), wide);
    EXPECT_EQ(static_cast<float>(counter->texture()->pixelsWide()), counter->textureSize().width);
    EXPECT_FALSE(gl.litBox().empty());
    counter->release();
}

}  // namespace
