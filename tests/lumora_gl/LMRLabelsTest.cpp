// The framework's bitmap-font and TrueType labels over the engine labels: font files and sizes by
// the display settings, re-centring on the origin, colours, visibility, and what they draw.
#include <gtest/gtest.h>

#include <string>

#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Text/LMRTTFLabel.h"
#include "engine/files/FileUtils.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TrueTypeLabel.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using lumora::EngineUtils;
using lumora::LMRBMFontLabel;
using lumora::LMRTTFLabel;
using testing_support::HeadlessGL;

// Display settings of one test, with the test fonts as the asset folder.
class FontScope : public testing_support::DisplayScope {
public:
    // The base constructor runs first, so the resolution factor set in the body is the one in
    // force when a test builds its labels. A label must be constructed after the scope, because
    // its font file and size come from these settings.
    explicit FontScope(bool hd, float resolution = 1.0f) : DisplayScope(hd) {
        engine::FileUtils::setAssetFolders({GLH_TEST_FONTS_DIR});
        EngineUtils::GetInstance()->setResolutionHandler(resolution);
    }
};

// An owned label, released at the end of the test.
template <typename T>
struct Owned {
    // Takes over the single reference that a fresh new returns and gives it back on scope exit,
    // also when an ASSERT leaves the test early. Copying an Owned would release the same object
    // twice.
    T* object;
    ~Owned() { object->release(); }
    T* operator->() const { return object; }
};

// The expected font pixels are the width, doubled on HD, times the resolution factor: 140 * 2 *
// 0.8 = 224 on HD, and 100 * 0.5 = 50 without it. The file name depends on the HD flag alone.
TEST(LMRBMFontLabel, PicksTheFontFileAndLineWidthByTheDisplay) {
    struct Case {
        bool hd;
        float resolution;
        float width;
        const char* file;
        float fontPixels;
    } cases[] = {
        {true, 1.0f, 140, "TestSans-hd.fnt", 280},
        {true, 0.8f, 140, "TestSans-hd.fnt", 224},
        {false, 1.0f, 140, "TestSans.fnt", 140},
        {false, 0.5f, 100, "TestSans.fnt", 50},
    };
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    for (const Case& c : cases) {
        // Built anew for each case and before the label, so no case sees the settings of the one
        // before it.
        FontScope scope(c.hd, c.resolution);
        EXPECT_EQ(LMRBMFontLabel::GetHDExtesion("TestSans"), c.file);
        EXPECT_FLOAT_EQ(LMRBMFontLabel::GetHDWidth(c.width), c.fontPixels);
        Owned<LMRBMFontLabel> label{new LMRBMFontLabel("TestSans", c.width, 1)};
        ASSERT_NE(label->getEngineLabel(), nullptr);
        EXPECT_EQ(label->getEngineLabel()->fntFile(), c.file);
        EXPECT_FLOAT_EQ(label->getEngineLabel()->width(), c.fontPixels);
        // The engine label carries the resolution factor as its scale, while the framework label
        // still reports 1, so callers never see the display's factor in GetScale.
        EXPECT_FLOAT_EQ(label->getEngineLabel()->scaleX(), c.resolution);
        EXPECT_FLOAT_EQ(label->GetScale(), 1.0f);
    }
}

TEST(LMRBMFontLabel, StaysAnchoredOnItsOriginAsTheTextChanges) {
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    FontScope scope(true);
    struct Case {
        int alignment;
        float anchorX;
        float rectX;  // of the label's rectangle, as a fraction of its width left of the origin
    } cases[] = {{0, 0.0f, 0.0f}, {1, 0.5f, 0.5f}, {2, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        Owned<LMRBMFontLabel> label{new LMRBMFontLabel("TestSans", 200, c.alignment)};
        label->SetOrigin({100, 50});
        label->SetText("7");
        const float narrow = label->GetSize().width;
        label->SetText("7,777,777");
        // The text has to have grown for the next checks to mean anything: a label of unchanged
        // size would keep its centre without any re-centring.
        EXPECT_GT(label->GetSize().width, narrow);
        EXPECT_FLOAT_EQ(label->GetCenterX(), 100.0f);
        EXPECT_FLOAT_EQ(label->GetCenterY(), 50.0f);
        EXPECT_FLOAT_EQ(label->getEngineLabel()->anchorPoint().x, c.anchorX);
        const engine::Rect rect = label->GetLabelRect();
        const float designWidth = label->GetSize().width / 2.0f;  // HD: two font pixels a point
        EXPECT_FLOAT_EQ(rect.size.width, designWidth);
        // With alignment 1 and a design width of 60, the rectangle would start at 100 - 60 * 0.5 =
        // 70; with alignment 2 it would start at 40. Vertically the origin is the middle for all
        // three alignments.
        EXPECT_FLOAT_EQ(rect.origin.x, 100.0f - designWidth * c.rectX);
        EXPECT_FLOAT_EQ(rect.origin.y, 50.0f - rect.size.height / 2.0f);
        // The display object's size follows the text, turning about its middle.
        EXPECT_FLOAT_EQ(label->GetWidth(), label->GetSize().width);
    }

    Owned<LMRBMFontLabel> moved{new LMRBMFontLabel("TestSans", 200, 1)};
    moved->SetOrigin({100, 50});
    // The move has to change the stored origin and not just the current position, since the
    // SetText that follows centres the label on that origin again: 110, not the earlier 100.
    moved->MoveX(10);
    EXPECT_EQ(moved->GetOrigin(), (engine::Point{110, 50}));
    moved->SetText("12345");
    EXPECT_FLOAT_EQ(moved->GetCenterX(), 110.0f);

    // The one-argument form reports centre and hangs the text on its middle.
    Owned<LMRBMFontLabel> plain{new LMRBMFontLabel("TestSans")};
    EXPECT_EQ(plain->GetAlignment(), 1);
    EXPECT_EQ(plain->getEngineLabel()->anchorPoint(), (engine::Point{0.5f, 0.5f}));
    // The engine label itself is left-aligned with automatic width; only the anchor at (0.5, 0.5)
    // centres the text, so GetAlignment and the engine's alignment differ here.
    EXPECT_EQ(plain->getEngineLabel()->alignment(), engine::TextAlignment::Left);
    EXPECT_FLOAT_EQ(plain->getEngineLabel()->width(), engine::BitmapFontLabel::kAutomaticWidth);
}

TEST(LMRBMFontLabel, ColoursScalesAndVisibility) {
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    FontScope scope(true, 0.5f);
    Owned<LMRBMFontLabel> label{new LMRBMFontLabel("TestSans", "99", 100, 1)};
    label->SetColor(1.0f, 0.5f, 0.0f, 1.0f);
    const engine::Color4B colour = label->getEngineLabel()->color();
    EXPECT_EQ(colour.r, 255);
    // 0.5 * 255 is 127.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(colour.g, 127);
    EXPECT_EQ(colour.b, 0);
    EXPECT_EQ(label->GetAlpha(), 255);
    label->SetColorRGB(1, 2, 3);
    // SetColorRGB takes no alpha and leaves the earlier one alone, so the opacity changes only
    // with the SetAlpha call below.
    EXPECT_EQ(label->GetAlpha(), 255);
    label->SetAlpha(9);
    EXPECT_EQ(label->getEngineLabel()->opacity(), 9);

    label->SetScalingFactor(2.0f);
    // The engine scale is the scaling factor times the resolution factor, 2 * 0.5 = 1, whereas
    // GetScale gives back the plain 2.
    EXPECT_FLOAT_EQ(label->getEngineLabel()->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(label->GetScale(), 2.0f);
    // The qualified call bypasses the label's override and reads the base object's own scale,
    // which scaling the label leaves at 1.
    EXPECT_FLOAT_EQ(label->LMRBasicObject::GetXScale(), 1.0f);
    label->SetOrigin({60, 40});
    label->SetScaleFromCenter(3.0f);
    EXPECT_FLOAT_EQ(label->GetCenterX(), 60.0f);
    EXPECT_FLOAT_EQ(label->GetYScale(), 3.0f);

    label->SetVisible(true);
    EXPECT_TRUE(label->IsVisible());
    // The label's visibility is apart from the base object's: asked through the base class, the
    // answer stays false although the label is visible.
    EXPECT_FALSE(label->LMRBasicObject::IsVisible());
    label->SetVisiblity(false);
    EXPECT_FALSE(label->IsVisible());
}

TEST(LMRBMFontLabel, DrawsItsTextAroundTheOriginOnScreen) {
    // HD with resolution factor 1: a design point is two window pixels.
    HeadlessGL gl(480, 320);
    ASSERT_TRUE(gl.ok()) << gl.error();
    FontScope scope(true);
    struct Case {
        int alignment;
        int edge;  // which edge of the drawn text lies on the origin: -1 left, 0 middle, 1 right
    } cases[] = {{0, -1}, {1, 0}, {2, 1}};
    for (const Case& c : cases) {
        Owned<LMRBMFontLabel> label{new LMRBMFontLabel("TestSans", 200, c.alignment)};
        label->SetOrigin({120, 80});  // window pixel (240, 160)
        label->SetText("HHHH");
        gl.beginDirectDrawing();
        label->Draw();
        gl.readBack();
        const auto box = gl.litBox();
        ASSERT_FALSE(box.empty());
        // The box's maxima are inclusive, so 1 is added to reach the outer edge: rows 150 to 169
        // give (150 + 169 + 1) / 2 = 160. The tolerance is wider than for x because capitals do
        // not fill the whole line height.
        const float middleY = static_cast<float>(box.minY + box.maxY + 1) / 2.0f;
        EXPECT_NEAR(middleY, 160.0f, 6.0f);
        const float x = c.edge < 0   ? static_cast<float>(box.minX)
                        : c.edge > 0 ? static_cast<float>(box.maxX + 1)
                                     : static_cast<float>(box.minX + box.maxX + 1) / 2.0f;
        EXPECT_NEAR(x, 240.0f, 4.0f) << "alignment " << c.alignment;
        label->SetVisiblity(false);
        // Starting a new drawing clears the text of the first pass; without it the hidden label
        // would seem to be drawn still.
        gl.beginDirectDrawing();
        label->Draw();
        gl.readBack();
        EXPECT_TRUE(gl.litBox(0).empty());
    }
}

TEST(LMRBMFontLabel, AMissingFontLeavesALabelThatDrawsNothing) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    FontScope scope(true);
    Owned<LMRBMFontLabel> label{new LMRBMFontLabel("NoSuchFont", "123", 100, 1)};
    // Without a font file there is no engine label at all, so each of the following calls has to
    // cope with a null one, and the size is reported as zero.
    EXPECT_EQ(label->getEngineLabel(), nullptr);
    label->SetText("456");
    label->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    label->SetScalingFactor(2.0f);
    EXPECT_EQ(label->GetSize(), (engine::Size{}));
    gl.beginDirectDrawing();
    label->Draw();
    gl.readBack();
    EXPECT_TRUE(gl.litBox(0).empty());
}

// A size of 20 becomes 80 on an HD tablet (four times), 40 on other HD displays (twice) and 20
// otherwise, and the resolution factor multiplies the result: 20 * 2 * 0.5 = 20.
TEST(LMRTTFLabel, FontSizesAndBoxesFollowTheDisplay) {
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    struct Case {
        bool hdTablet, hd;
        float resolution;
        float fontPixels;
    } cases[] = {
        {true, true, 1.0f, 80}, {false, true, 1.0f, 40}, {false, false, 1.0f, 20}, {false, true, 0.5f, 20}};
    for (const Case& c : cases) {
        FontScope scope(c.hd, c.resolution);
        // Set in every case, false included, so that the tablet flag of the first case cannot
        // carry over into the later ones.
        EngineUtils::GetInstance()->setIsHDIpad(c.hdTablet);
        Owned<LMRTTFLabel> label{new LMRTTFLabel("TestSans", 20, 0)};
        EXPECT_FLOAT_EQ(label->getEngineLabel()->fontSize(), c.fontPixels);
        EXPECT_EQ(label->getEngineLabel()->fontName(), "TestSans.ttf");
    }
    FontScope scope(true, 0.5f);
    Owned<LMRTTFLabel> label{new LMRTTFLabel("TestSans", 20, 1)};
    EXPECT_EQ(label->getEngineLabel()->dimensions(), (engine::Size{0, 0}));
    label->SetDimensions({200, 40});
    EXPECT_FLOAT_EQ(label->GetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(label->GetHeight(), 40.0f);
    EXPECT_EQ(label->getEngineLabel()->dimensions(), (engine::Size{200, 40}));
    EXPECT_EQ(label->getEngineLabel()->verticalAlignment(), engine::VerticalTextAlignment::Center);
    EXPECT_EQ(label->GetTextureSize(), (engine::Size{200, 40}));
    label->SetFont("Other.ttf", 10);
    EXPECT_EQ(label->getEngineLabel()->fontName(), "Other.ttf");
    // SetFont takes the file name with its extension and doubles the size here, 10 to 20, whereas
    // the constructor turned 20 into 20 under the same display settings.
    EXPECT_FLOAT_EQ(label->getEngineLabel()->fontSize(), 20.0f);
}

TEST(LMRTTFLabel, TextColourAndVisibility) {
    HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    FontScope scope(true);
    Owned<LMRTTFLabel> label{new LMRTTFLabel("TestSans", 12, 0)};
    const std::string placeholder = label->getEngineLabel()->string();
    // The constructor gives the engine label a long filler string that differs from the stored
    // text, which is "Label"; the two agree only after setText has been given something new.
    EXPECT_EQ(placeholder.size(), 75u);
    EXPECT_EQ(label->getText(), "Label");
    label->setText("Label");  // equal to the stored text: the engine label keeps its placeholder
    EXPECT_EQ(label->getEngineLabel()->string(), placeholder);
    label->setText("Ann");
    EXPECT_EQ(label->getEngineLabel()->string(), "Ann");
    label->setText("");
    EXPECT_EQ(label->getText(), "");
    EXPECT_EQ(label->getEngineLabel()->string(), "");

    label->SetAlpha(0.5f);
    EXPECT_EQ(label->getEngineLabel()->opacity(), 127);
    label->SetColor(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(label->getEngineLabel()->color().g, 127);
    // The three-number SetColor keeps the opacity that SetAlpha set, while the engine::Color form
    // below brings its own alpha and raises it to 255.
    EXPECT_EQ(label->getEngineLabel()->opacity(), 127);
    label->SetColor(engine::Color{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(label->getEngineLabel()->color().b, 255);
    EXPECT_EQ(label->getEngineLabel()->opacity(), 255);

    label->SetVisible(true);
    EXPECT_TRUE(label->IsVisible());
    EXPECT_FALSE(label->LMRBasicObject::IsVisible());
}

TEST(LMRTTFLabel, DrawsItsTextCentredOnItsCentre) {
    HeadlessGL gl(480, 320);
    ASSERT_TRUE(gl.ok()) << gl.error();
    FontScope scope(true);
    Owned<LMRTTFLabel> label{new LMRTTFLabel("TestSans", 14, 1)};
    label->SetDimensions({100, 30});
    // At two window pixels a point, this centre is window pixel (240, 160), the values the drawn
    // box is compared with.
    label->SetCenter(engine::Point{120, 80});
    label->setText("MMM");
    gl.beginDirectDrawing();
    label->Draw();
    gl.readBack();
    const auto box = gl.litBox();
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR(static_cast<float>(box.minX + box.maxX + 1) / 2.0f, 240.0f, 3.0f);
    EXPECT_NEAR(static_cast<float>(box.minY + box.maxY + 1) / 2.0f, 160.0f, 6.0f);
    label->SetVisible(false);
    gl.beginDirectDrawing();
    label->Draw();
    gl.readBack();
    EXPECT_TRUE(gl.litBox(0).empty());
}

}  // namespace
