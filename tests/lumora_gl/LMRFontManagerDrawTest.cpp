// Where the bitmap font manager puts its glyphs, read back from a headless surface.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LMREngine/Fonts/LMRFontManager.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using lumora::LMRFontManager;
using testing_support::HeadlessGL;

const std::string kFonts = std::string(GLH_FIXTURES_DIR) + "/fonts/";

class DrawingNode : public engine::Node {
public:
    std::function<void()> drawing;
    void draw() override {
        if (drawing) {
            drawing();
        }
    }
};

// The blocky font on its white page: "a" is a 4 x 8 block advancing 6, "b" a 2 x 4 block offset
// by (1, 2) advancing 4, the space draws nothing and advances 3; the line height is 10.
class FontDrawing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        texture_ = (new lumora::LMRTexture2D())->LoadTexture(kFonts + "blocky", "png");
        ASSERT_NE(texture_->texture, nullptr);
        font_ = new LMRFontManager();
        font_->InitializeWithFontTexture(texture_, 0, 0, kFonts + "blocky", 0, LMRFontManager::kAlongX,
                                         false);
        ASSERT_EQ(font_->GetLetterCount(), 3);
        engine::Scene* scene = engine::Scene::create();
        node_ = new DrawingNode();
        scene->addChild(node_);
        node_->release();
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        if (font_) {
            font_->release();
        }
        if (texture_) {
            texture_->Unload();
            texture_->release();
        }
    }

    // The lit columns of one pixel row after drawing a frame.
    std::vector<int> litColumns(int row, std::function<void()> drawing) {
        node_->drawing = std::move(drawing);
        gl_.pumpFrames();
        std::vector<int> columns;
        for (int x = 0; x < gl_.width(); ++x) {
            if (gl_.pixel(x, row).r > 128) {
                columns.push_back(x);
            }
        }
        return columns;
    }

    static std::vector<int> span(std::initializer_list<std::pair<int, int>> ranges) {
        std::vector<int> out;
        for (const auto& r : ranges) {
            for (int x = r.first; x <= r.second; ++x) {
                out.push_back(x);
            }
        }
        return out;
    }

    HeadlessGL gl_{64, 64};
    testing_support::DisplayScope display_{false};
    lumora::LMRTexture2D* texture_ = nullptr;
    LMRFontManager* font_ = nullptr;
    DrawingNode* node_ = nullptr;
};

TEST_F(FontDrawing, AlignmentsPlaceTheGlyphs) {
    // "a" at y 20 covers rows 22 to 29 (y − height + line height − y offset).
    struct Case {
        const char* name;
        int alignment;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"from the point", -1, span({{10, 13}, {16, 19}})},
        {"centred", 0, span({{26, 29}, {32, 35}})},  // width 12 centred on 32
        {"ending at the point", 1, span({{20, 23}, {26, 29}})},
    };
    for (const Case& c : cases) {
        const float x = c.alignment == -1 ? 10.0f : 32.0f;
        EXPECT_EQ(litColumns(25, [&] { font_->DrawString(x, 20, "aa", c.alignment); }), c.columns) << c.name;
    }
    EXPECT_TRUE(litColumns(21, [&] { font_->DrawString(10, 20, "aa", -1); }).empty());
    EXPECT_EQ(litColumns(29, [&] { font_->DrawString(10, 20, "aa", -1); }).size(), 8u);

    // "b": offset 1 right and 2 down from the top of the line; a space only advances.
    EXPECT_EQ(litColumns(25, [&] { font_->DrawString(10, 20, "a b", -1); }), span({{10, 13}, {20, 21}}));
    EXPECT_TRUE(litColumns(28, [&] { font_->DrawString(10, 20, "b", -1); }).empty());
    EXPECT_EQ(litColumns(24, [&] { font_->DrawString(10, 20, "b", -1); }), span({{11, 12}}));
}

TEST_F(FontDrawing, LongTextsBreakAtSpacesOneLineHeightLower) {
    // The limit grows by 2 from where it was: breaks after the spaces at index 2 and 4 ("aa ",
    // "a "), and the rest ("aab") is the last line; the lines sit 10 points apart.
    auto draw = [&] { font_->DrawMultipleLineString(2, 10, 40, "aa a aab", -1); };
    EXPECT_EQ(litColumns(45, draw), span({{10, 13}, {16, 19}}));            // y 40: rows 42 to 49
    EXPECT_EQ(litColumns(35, draw), span({{10, 13}}));                      // y 30
    EXPECT_EQ(litColumns(24, draw), span({{10, 13}, {16, 19}, {23, 24}}));  // y 20, "b" at 22 + 1
    EXPECT_TRUE(litColumns(15, draw).empty());

    font_->setAlpha(0);
    EXPECT_TRUE(litColumns(45, draw).empty());
}

TEST_F(FontDrawing, TheTurnedLayoutRunsDownAlongY) {
    auto* turned = new LMRFontManager();
    turned->InitializeWithFontTexture(texture_, 0, 0, kFonts + "blocky", 0, LMRFontManager::kTurned, false);
    // Each "a" turns a quarter clockwise about its corner at (20 - 8 + 10, pos): 8 wide, 4 high
    // below pos; pos runs 50, 44.
    node_->drawing = [&] { turned->DrawString(20, 50, "aa", -1); };
    gl_.pumpFrames();
    std::vector<int> rows;
    for (int y = 0; y < gl_.height(); ++y) {
        if (gl_.pixel(25, y).r > 128) {
            rows.push_back(y);
        }
    }
    EXPECT_EQ(rows, span({{40, 43}, {46, 49}}));
    EXPECT_TRUE(testing_support::rgbNear(gl_.pixel(21, 47), 0, 0, 0, 0));
    EXPECT_TRUE(testing_support::rgbNear(gl_.pixel(29, 47), 255, 255, 255));
    EXPECT_TRUE(testing_support::rgbNear(gl_.pixel(30, 47), 0, 0, 0, 0));
    turned->release();
}

}  // namespace
