// Reading the bitmap font manager's XML descriptions, checked against an xml.etree reading.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Fonts/LMRFontManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/PythonReference.h"

namespace {

using lumora::LMRFontLetter;
using lumora::LMRFontManager;

const std::string kFonts = std::string(GLH_FIXTURES_DIR) + "/fonts/";

// Engine objects are reference counted, so the pointer gives back the reference that came with new
// instead of deleting the object.
struct Released {
    void operator()(engine::Object* object) const { object->release(); }
};
using FontPtr = std::unique_ptr<LMRFontManager, Released>;

// The name carries no ending, because the manager picks "-hd.fnt" or ".fnt" from the display
// settings and noHD. A display scope must therefore be open before this is called. The texture is
// null, so just the description is read.
FontPtr readFont(const std::string& name, bool noHD = false, float spacing = 0) {
    FontPtr font(new LMRFontManager());
    font->InitializeWithFontTexture(nullptr, 0, 0, name, spacing, LMRFontManager::kAlongX, noHD);
    return font;
}

// Compares every letter, the line height and the kerning list with the reference's reading.
void expectLikeReference(LMRFontManager& font, const std::string& file, const char* divisor) {
    // The divisor tells the script how far to scale the metrics: "2" for an HD file and "1" for a
    // plain one. A failed ASSERT in here leaves this function alone, and the calling test goes on.
    const auto reference = testing_support::runPythonReference("font_glyphs.py", {file, divisor});
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    int letter = 0;
    std::size_t kerning = 0;
    for (const std::string& line : testing_support::outputLines(reference.output)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        // The first word of each line says what follows it, so the three kinds of line may come in
        // any order.
        if (word == "line") {
            float height = 0;
            in >> height;
            EXPECT_FLOAT_EQ(font.GetLineHeight(), height);
        } else if (word == "char") {
            int id = 0;
            float m[7] = {};
            in >> id >> m[0] >> m[1] >> m[2] >> m[3] >> m[4] >> m[5] >> m[6];
            // Checked before the lookup, so that a script listing more letters than the font holds
            // stops here.
            ASSERT_LT(letter, font.GetLetterCount());
            const LMRFontLetter* l = font.GetLetterForIndex(id);
            ASSERT_NE(l, nullptr);
            // The lookup goes by character code and answers an unknown code with the last letter,
            // so the id has to be compared before the metrics mean anything.
            EXPECT_EQ(l->id, id);
            const float actual[7] = {l->x, l->y, l->width, l->height, l->xOffset, l->yOffset, l->xAdvance};
            for (int i = 0; i < 7; ++i) {
                EXPECT_FLOAT_EQ(actual[i], m[i]) << "letter " << id << " metric " << i;
            }
            ++letter;
        } else if (word == "kerning") {
            int first = 0;
            int second = 0;
            float amount = 0;
            in >> first >> second >> amount;
            // Pairs are matched by position, unlike letters, so the font must keep them in the
            // script's order. The bound is checked before objectAt is called.
            ASSERT_LT(kerning, font.GetKerningList()->count());
            auto* pair = static_cast<lumora::LMRFontKerning*>(font.GetKerningList()->objectAt(kerning));
            EXPECT_EQ(pair->first, first);
            EXPECT_EQ(pair->second, second);
            EXPECT_FLOAT_EQ(pair->amount, amount);
            ++kerning;
        }
    }
    // The loop proves that what the script lists is in the font; the two totals prove that the
    // font holds nothing more.
    EXPECT_EQ(font.GetLetterCount(), letter);
    EXPECT_EQ(font.GetKerningList()->count(), kerning);
}

TEST(LMRFontManagerTest, ReadsDescriptionsLikeAnIndependentReader) {
    {
        testing_support::DisplayScope display(true);  // HD: "-hd.fnt", metrics halved
        FontPtr font = readFont(kFonts + "sample");
        expectLikeReference(*font, kFonts + "sample-hd.fnt", "2");
        // These values stand in the file as 20, 31, 33 and, for the line height, 57. The halves
        // that remain show that the metrics stay fractional and are not cut to whole numbers.
        const LMRFontLetter* a = font->GetLetterForIndex('A');
        EXPECT_FLOAT_EQ(a->x, 10);
        EXPECT_FLOAT_EQ(a->width, 15.5f);
        EXPECT_FLOAT_EQ(a->xAdvance, 16.5f);
        EXPECT_FLOAT_EQ(font->GetLineHeight(), 28.5f);
        EXPECT_EQ(font->GetKerningForIndex(0), nullptr);  // read, never applied
    }
    {
        testing_support::DisplayScope display(false);
        FontPtr font = readFont(kFonts + "blocky");
        expectLikeReference(*font, kFonts + "blocky.fnt", "1");
    }
    {
        // Non-HD copies of HD art pick the HD font too, unless the font opts out.
        testing_support::DisplayScope display(false);
        // The display itself is not HD here; this setting alone moves the choice to the HD file
        // and its divisor of 2.
        lumora::EngineUtils::GetInstance()->setAutoNonRetinaTextureSupport(true);
        FontPtr font = readFont(kFonts + "sample");
        expectLikeReference(*font, kFonts + "sample-hd.fnt", "2");
        // With noHD set the plain file is read and its metrics stay undivided, although the
        // setting above is still on.
        FontPtr optedOut = readFont(kFonts + "blocky", true);
        expectLikeReference(*optedOut, kFonts + "blocky.fnt", "1");
    }
}

TEST(LMRFontManagerTest, LettersMeasuresAndBounds) {
    testing_support::DisplayScope display(false);
    FontPtr font = readFont(kFonts + "blocky", false, 0.5f);
    EXPECT_EQ(font->GetLetterForIndex('z')->id, 'b');  // missing: the last letter
    EXPECT_EQ(font->getWidthOfString(""), 0);
    // The running total is cut to a whole number after each letter, spacing included. Adding first
    // and cutting once would give 11 here and 9 for "zz", so the order of those steps shows in the
    // result.
    EXPECT_EQ(font->getWidthOfString("ab"), 10);  // 6.5 truncates to 6, then 6 + 4.5 to 10
    EXPECT_EQ(font->getWidthOfString("zz"), 8);   // 4.5 truncates to 4, then 8.5 to 8
    EXPECT_EQ(font->getHeightOfString(), 10);     // the whole part of 10.9
    font->setAlpha(0.25f);
    EXPECT_FLOAT_EQ(font->getAlpha(), 0.25f);

    // A description of more than 200 glyphs keeps the first 200 and says so once.
    std::ostringstream many;
    many << "<font><common lineHeight=\"12\"/><chars>";
    for (int id = 1; id <= 230; ++id) {
        // The advance equals the id, so a metric shows which glyph it came from. The other
        // attributes are left out on purpose to keep the file small.
        many << "<char id=\"" << id << "\" xadvance=\"" << id << "\"/>";
    }
    many << "</chars></font>";
    const std::string manyName = testing::TempDir() + "many";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the font reads it.
    std::ofstream(manyName + ".fnt") << many.str();
    // The capture has to be open before the font is read, since the message about ignored glyphs
    // is written during the reading: 230 minus 200 leaves 30.
    testing_support::LogCapture logs;
    FontPtr big = readFont(manyName);
    EXPECT_EQ(big->GetLetterCount(), LMRFontManager::kMaxLetters);
    EXPECT_FLOAT_EQ(big->GetLetterForIndex(200)->xAdvance, 200);
    EXPECT_EQ(big->GetLetterForIndex(201)->id, 200);  // beyond the table: the last letter kept
    EXPECT_EQ(logs.count("30 glyphs beyond the first 200 ignored"), 1u);
}

// Numbers a plain conversion could not hold: NaN gives 0, the rest the nearest end of the range,
// for the line height, every letter metric, the kerning and the widths and heights drawn from them.
TEST(LMRFontManagerTest, NumbersBeyondTheirTypesRangeAreHeldToIt) {
    testing_support::DisplayScope display(false);
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    const std::pair<const char*, int> lineHeights[] = {
        {"1e10", kIntMax}, {"-1e10", kIntMin}, {"nan", 0}, {"inf", kIntMax}, {"12.9", 12}};
    for (const auto& [lineHeight, height] : lineHeights) {
        SCOPED_TRACE(lineHeight);
        const std::string name = testing::TempDir() + "range";
        // Opening the stream empties the file, so each pass replaces the description of the pass
        // before. Codes 97 and 98 are 'a' and 'b'; the first carries the values that are too large
        // and the second those that are too small.
        std::ofstream(name + ".fnt")
            << "<font><common lineHeight=\"" << lineHeight << "\"/><chars>"
            << "<char id=\"97\" x=\"nan\" y=\"1e300\" width=\"-1e300\" height=\"4\" xoffset=\"1e40\" "
               "yoffset=\"nan\" xadvance=\"1e10\"/>"
            << "<char id=\"98\" x=\"1\" y=\"1\" width=\"4\" height=\"4\" xoffset=\"-1e40\" yoffset=\"-1e40\" "
               "xadvance=\"-1e300\"/>"
            << "</chars><kernings><kerning first=\"99999999999\" second=\"97\" "
               "amount=\"1e300\"/></kernings></font>";
        FontPtr font = readFont(name);
        EXPECT_EQ(font->getHeightOfString(), height);
        ASSERT_EQ(font->GetLetterCount(), 2);
        const LMRFontLetter* a = font->GetLetterForIndex('a');
        EXPECT_EQ(a->x, 0.0f);
        // 1e300 and 1e40 both lie beyond the largest float, about 3.4e38, so each is held at that
        // limit with its sign kept.
        EXPECT_EQ(a->y, kFloatMax);
        EXPECT_EQ(a->width, -kFloatMax);
        EXPECT_EQ(a->xOffset, kFloatMax);
        EXPECT_EQ(a->yOffset, 0.0f);
        // 1e10 fits a float and is kept as it is. It goes out of range only when a width is turned
        // into an int.
        EXPECT_EQ(a->xAdvance, 1e10f);
        auto* pair = static_cast<lumora::LMRFontKerning*>(font->GetKerningList()->objectAt(0));
        EXPECT_EQ(pair->first, kIntMax);
        EXPECT_EQ(pair->amount, kFloatMax);
        // Converting a float outside the range of int is undefined in C++, so the total has to be
        // held before each conversion. The first 'a' already reaches the largest int, and the
        // second must leave it there.
        EXPECT_EQ(font->getWidthOfString("aa"), kIntMax);
        EXPECT_EQ(font->getWidthOfString("bb"), kIntMin);
        // Every placement is held the same way: none of these may overflow a conversion.
        for (const int alignment : {-1, 0, 1}) {
            // Nothing drawn is compared; the calls just have to get through the placement
            // arithmetic, with the three alignments and with far-off positions.
            font->DrawString(0, 0, "abab", alignment);
            font->DrawString(1e30f, -1e30f, "ba", alignment);
        }
        font->DrawMultipleLineString(1, 0, 0, "a b a", 0);
    }
}

TEST(LMRFontManagerTest, FailuresAndASecondInitialisation) {
    testing_support::DisplayScope display(false);
    testing_support::LogCapture logs;
    FontPtr missing = readFont(kFonts + "missing");
    EXPECT_TRUE(logs.contains("Parsing failed in FontManager! Something went wrong!"));
    EXPECT_EQ(missing->GetLetterCount(), 0);
    // The last letter stands in for an unknown one only while the table has letters; with an empty
    // table the answer is null, and callers have to allow for that.
    EXPECT_EQ(missing->GetLetterForIndex('a'), nullptr);
    EXPECT_EQ(missing->getWidthOfString("abc"), 0);
    missing->DrawString(0, 0, "abc", 0);  // an empty table draws nothing
    missing->DrawMultipleLineString(2, 0, 0, "ab cd", -1);

    // A texture whose picture failed still counts as set: the second call is refused.
    testing_support::ErrorReports* reports = testing_support::ErrorReports::create();
    auto* texture = new lumora::LMRTexture2D();
    FontPtr font(new LMRFontManager());
    font->InitializeWithFontTexture(texture, 0, 0, kFonts + "blocky", 0, LMRFontManager::kAlongX, false);
    const int letters = font->GetLetterCount();
    ASSERT_EQ(letters, 3);
    // The log still holds the parsing failure of the first font, which would spoil the check for
    // its absence below.
    logs.clear();
    // The file named here does not exist, so a missing "Parsing failed" line shows that the call
    // was turned away before it tried to read.
    font->InitializeWithFontTexture(texture, 0, 0, kFonts + "missing", 0, LMRFontManager::kAlongX, false);
    EXPECT_TRUE(logs.contains("ERROR: Trying to re-initialize the font system!!!"));
    EXPECT_FALSE(logs.contains("Parsing failed"));
    EXPECT_EQ(font->GetLetterCount(), letters);
    // The font goes first, while the test still holds its own reference to the texture.
    font.reset();
    texture->release();
    testing_support::ErrorReports::frame();
    reports->stop();
}

}  // namespace
