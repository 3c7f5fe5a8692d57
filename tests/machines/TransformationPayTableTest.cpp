// The Transformation machine's pay table on the shell fixtures' "TransformationPaytable" layout: its
// objects at their layout places, the pays for four, line and prize labels, the rule texts by name,
// the prizes from the "TransformationBonus" sheet, and its paging.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/base/Array.h"
#include "game/machines/transformation/TransformationPayTable.h"
#include "tests/machines/PayTableTestSupport.h"

namespace machines_test {
namespace {

using testing_support::bitmapLabelWithText;
using testing_support::childNamed;

class TransformationPayTableTest : public PayTableTest {
protected:
    void SetUp() override {
        PayTableTest::SetUp();
        // Symbols 0 to 2; pays for four of 1 and none of 2, row 1 twice (each row makes a label).
        writeDocument("TRANSFORMATION/SymbolDefinition.json", R"({"Symbols": [
            {"id": "0", "packerId": "symbols/s0-hd.png"}, {"id": "1", "packerId": "symbols/s1-hd.png"},
            {"id": "2", "packerId": "symbols/s2-hd.png"}, {"id": "2", "packerId": "symbols/s3-hd.png"}],
            "PayTable": [{"id": 1, "x3": 5, "x4": 40}, {"id": 2, "x4": 0}, {"id": 1, "x4": 45}]})");
        // Later rows of a count replace earlier ones; counts outside 0 to 16 have no place.
        testing_support::setShellSheets(R"({"TransformationBonus": [
            {"id": 1, "bonusSymbolCount": 5, "bonusMultiplierValue": 50},
            {"id": 2, "bonusSymbolCount": 16, "bonusMultiplierValue": 160},
            {"id": 3, "bonusSymbolCount": 17, "bonusMultiplierValue": 170},
            {"id": 4, "bonusSymbolCount": -1, "bonusMultiplierValue": 10},
            {"id": 5, "bonusSymbolCount": 5, "bonusMultiplierValue": 55},
            {"id": 6, "bonusSymbolCount": 0, "bonusMultiplierValue": 7}]})");
        setType(oxb::GameUtils::TypeTransformation);
    }
};

TEST_F(TransformationPayTableTest, EveryObjectIsMadeAtItsLayoutPlaceWithItsLabel) {
    auto* table = open(new oxb::TransformationPayTable());
    EXPECT_EQ(table->GetPageCount(), 6);
    // No page limit: the object far past the last page is made.
    const lumora::LMRBasicObject* beyond = childNamed(table, "Beyond");
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->GetCenterX(), 6000.0f);
    // Next where laid out, Back 10 to the right; five of each.
    std::vector<float> nexts;
    std::vector<float> backs;
    for (engine::Object* item : *table->GetPager().GetPageButtons()) {
        const auto* button = static_cast<const lumora::LMRBasicObject*>(item);
        (button->GetName() == "Next" ? nexts : backs).push_back(button->GetCenterX());
    }
    ASSERT_EQ(nexts.size(), 5u);
    ASSERT_EQ(backs.size(), 5u);
    for (int page = 0; page < 5; ++page) {
        EXPECT_EQ(nexts[static_cast<std::size_t>(page)], static_cast<float>(kPage * page + 420));
        EXPECT_EQ(backs[static_cast<std::size_t>(page)], static_cast<float>(kPage * (page + 1) + 60 + 10));
    }
    EXPECT_EQ(childNamed(table, "Stray"), nullptr);
    EXPECT_EQ(childNamed(table, "Odd"), nullptr);
    // A base symbol for every entry of its id: symbol 2 has two.
    EXPECT_EQ(childCount(table, "1"), 1);
    EXPECT_EQ(childCount(table, "2"), 2);

    struct Label {
        const char* text;
        const char* font;
        float x;
        float y;
        int alignment;
    };
    const Label labels[] = {
        {"-   40", "AdobeClean-BoldSemiCn_25", 160, 180, 0},
        {"-   45", "AdobeClean-BoldSemiCn_25", 160, 180, 0},
        {"Line 7", "AdobeClean-BoldSemiCn_12", kPage + 121, 160, 1},
        {" - 55", "AdobeClean-BoldSemiCn_15", kPage + 330, 180, 0},
        {"5", "BatmanForeverAlternate_22", kPage + 300, 185, 1},
        {" - 160", "AdobeClean-BoldSemiCn_15", kPage + 330, 120, 0},
        {"16", "BatmanForeverAlternate_22", kPage + 300, 125, 1},
        // 17 has no place in the table, and a count without digits reads 0.
        {"17", "BatmanForeverAlternate_22", kPage + 300, 65, 1},
        {" - 7", "AdobeClean-BoldSemiCn_15", kPage + 430, 60, 0},
        {"All pays are multiples of total bet", "AdobeClean-BoldSemiCn_25", 4 * kPage + 240, 200, 1},
        {"Any 4", "AdobeClean-BoldSemiCn_15", 4 * kPage + 240, 140, 1},
        {"Transformation is a 16 reel, 40 line game with the Spin & Lock Bonus.", "AdobeClean-BoldSemiCn_15",
         2 * kPage + 240, 200, 1},
        {"Get 5                           symbols and Trigger the Bonus!", "AdobeClean-BoldSemiCn_15",
         2 * kPage + 240, 140, 1},
    };
    for (const Label& label : labels) {
        SCOPED_TRACE(label.text);
        lumora::LMRBMFontLabel* made = bitmapLabelWithText(table, label.text);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetOrigin().x, label.x);
        EXPECT_EQ(made->GetOrigin().y, label.y);
        EXPECT_EQ(made->GetAlignment(), label.alignment);
        EXPECT_EQ(made->GetObjectLayer(), 1.0f);
    }
    // The pay row without a pay for four: an empty label; the id without a row: none.
    EXPECT_NE(bitmapLabelWithText(table, ""), nullptr);
    EXPECT_EQ(table->GetBonusPrize("17"), 0);
    EXPECT_EQ(table->GetBonusPrize("-1"), 0);
    EXPECT_EQ(table->GetBonusPrize("x"), 7);
    // "17" shows its count and the prize format with 0.
    EXPECT_EQ(childCount(table, "17"), 1);
    std::size_t zeroPrizes = 0;
    for (const std::string& text : testing_support::labelTexts(table)) {
        zeroPrizes += text == " - 0" ? 1 : 0;
    }
    EXPECT_EQ(zeroPrizes, 1u);
    // "Any 4" in black, the bet text at 0.8; a rect of no word makes nothing.
    lumora::LMRBMFontLabel* any = bitmapLabelWithText(table, "Any 4");
    EXPECT_EQ(any->getEngineLabel()->color().r, 0);
    EXPECT_FLOAT_EQ(bitmapLabelWithText(table, "All pays are multiples of total bet")->GetXScale(), 0.8f);
    EXPECT_EQ(childNamed(table, "Plain"), nullptr);
}

TEST_F(TransformationPayTableTest, PagesGoToTheSixthAndBackAndTheCameraReturnsOnClosing) {
    auto* table = open(new oxb::TransformationPayTable());
    for (int i = 0; i < 7; ++i) {
        table->OnNextButtonPushed();
        ASSERT_TRUE(settle(table));
    }
    EXPECT_EQ(camera(), static_cast<float>(5 * kPage));
    table->HandleTouchAtX(100, 160);
    table->HandleTouchMoveAtX(400, 160);
    table->HandleTouchEndAtX(400, 160);
    ASSERT_TRUE(settle(table));
    EXPECT_EQ(camera(), static_cast<float>(4 * kPage));
    table->ClosePopUp();
    frames(10);
    EXPECT_FALSE(testing_support::isStacked(table));
    EXPECT_EQ(camera(), 0.0f);
}

TEST_F(TransformationPayTableTest, WithoutDefinitionOrSheetThePagesShowTextsAndZeroPrizes) {
    fs::remove(fs::path(documents_.path()) / "TRANSFORMATION" / "SymbolDefinition.json");
    testing_support::setShellSheets("{}");
    auto* table = open(new oxb::TransformationPayTable());
    EXPECT_EQ(table->GetBonusPrize("5"), 0);
    EXPECT_EQ(childNamed(table, "1"), nullptr);
    // No bonus symbol picture: no prize entries at all.
    EXPECT_EQ(bitmapLabelWithText(table, " - 0"), nullptr);
    EXPECT_NE(bitmapLabelWithText(table, "Line 7"), nullptr);
    EXPECT_EQ(childCount(table, "EdgeX"), 6);
    table->ClosePopUp();
    frames(10);
    EXPECT_FALSE(testing_support::isStacked(table));
}

}  // namespace
}  // namespace machines_test
