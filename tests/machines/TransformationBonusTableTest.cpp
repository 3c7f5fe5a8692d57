// The prize panel of the hold-and-respin bonus on the fixture's layout: amounts and their texts,
// the rise and its clip read back, the highlight and its box, the callback 75 frames after the
// rise, the particle's flights, and a layout that lacks objects.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/text/BitmapFontLabel.h"
#include "game/machines/transformation/TransformationBonusTable.h"
#include "tests/machines/TransformationTestSupport.h"

namespace machines_test {
namespace {

using oxb::TransformationBonusTable;

// A screen holding only the panel, laid out from the fixture's layout (or a copy without some of
// its objects), drawing it over black and counting the panel's callbacks.
class PanelScreen : public lumora::LMRGameScreen {
public:
    explicit PanelScreen(const std::string& layout) : layout_(layout) {}
    ~PanelScreen() override {
        if (table != nullptr) {
            table->release();
        }
    }
    void LoadContent() override {
        table = new TransformationBonusTable(this, &PanelScreen::Called);
        LayoutScreen(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(layout_), 1);
    }
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override {
        table->CreateCustomObject(name->text(), type->text(), x, y, w, h);
        return nullptr;
    }
    void Draw() override {
        if (active) {
            table->Draw();
        }
    }
    void Called() { ++calls; }

    TransformationBonusTable* table = nullptr;
    bool active = false;
    int calls = 0;

private:
    std::string layout_;
};

class TransformationBonusTableTest : public TransformationTest {
protected:
    PanelScreen* panel(const std::string& layout = oxb::TransformationMachine::kBonusTableLayout) {
        // The machine's setting: step 0 is five bonus symbols.
        kestrane::SlotEngineConstants::minSymbolsForFreespin = 5;
        auto* screen = push(new PanelScreen(layout));
        frames(1);
        return screen;
    }
    // Steps the panel alone until it has risen; answers the steps it took.
    static int rise(TransformationBonusTable* table) {
        int updates = 0;
        while (!table->IsRevealed() && updates < 1000) {
            table->Update();
            ++updates;
        }
        return updates;
    }
    static std::string text(const lumora::LMRBMFontLabel* label) {
        return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                      : "";
    }
};

TEST_F(TransformationBonusTableTest, AmountsAreTheStepMultipliersTimesTheBetInShortTexts) {
    struct Case {
        std::int64_t amount;
        const char* text;
    } cases[] = {{20000, "20K"}, {12000000, "12M"},  {9999, "9999"}, {25500, "25K"},
                 {10000, "10K"}, {9999999, "9999K"}, {0, "0"},       {3000000000LL, "3000M"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TransformationBonusTable::AmountText(c.amount), c.text) << c.amount;
    }
    PanelScreen* screen = panel();
    // A bet beyond 32 bits' worth of prize: the amounts stay exact.
    screen->table->ActivateBonus(5, 40000000);
    for (int step = 0; step < 12; ++step) {
        const std::int64_t amount = std::int64_t{40000000} * kPrizeMultipliers[step];
        EXPECT_EQ(screen->table->GetAmount(step), amount) << step;
        EXPECT_EQ(text(screen->table->GetLabel(step)), TransformationBonusTable::AmountText(amount)) << step;
    }
}

TEST_F(TransformationBonusTableTest, TheHighlightAndItsBoxFollowTheStepReached) {
    struct Case {
        int symbols;
        int step;
        float scaleX;
        float scaleY;
    } cases[] = {{5, 0, 1.4f, 1.1f},
                 {16, 11, 1.0f, 1.0f},
                 {8, 3, 0.67f, 0.6f},
                 {2, 0, 1.4f, 1.1f},
                 {20, 11, 1.0f, 1.0f}};
    PanelScreen* screen = panel();
    TransformationBonusTable* table = screen->table;
    for (const Case& c : cases) {
        table->ActivateBonus(c.symbols, 10);
        rise(table);
        EXPECT_EQ(table->GetCurrentStep(), c.step) << c.symbols;
        EXPECT_FLOAT_EQ(table->GetBox()->GetXScale(), c.scaleX) << c.symbols;
        EXPECT_FLOAT_EQ(table->GetBox()->GetYScale(), c.scaleY) << c.symbols;
        const lumora::LMRBasicObject* overlay = table->GetOverlay(c.step);
        EXPECT_FLOAT_EQ(table->GetBox()->GetCenterX(), overlay->GetCenterX()) << c.symbols;
        EXPECT_FLOAT_EQ(table->GetBox()->GetCenterY(), overlay->GetCenterY() - 1.0f) << c.symbols;
        for (int s = 0; s < 12; ++s) {
            const bool lit = s == c.step;
            EXPECT_EQ(table->GetLabel(s)->GetAlpha(), lit ? 255 : 127) << c.symbols << " step " << s;
            EXPECT_FLOAT_EQ(table->GetOverlay(s)->GetAlpha(), lit ? 1.0f : 0.7f)
                << c.symbols << " step " << s;
        }
    }
}

TEST_F(TransformationBonusTableTest, TheCallbackComesSeventyFiveFramesAfterTheRiseAndOnce) {
    PanelScreen* screen = panel();
    TransformationBonusTable* table = screen->table;
    table->ActivateBonus(5, 10);
    const float height = table->GetRevealRect().size.height;
    ASSERT_GT(height, 0.0f);
    EXPECT_FLOAT_EQ(table->GetBackground()->GetCenterY(),
                    table->GetRevealRect().origin.y + height / 2.0f - height);
    const int updates = rise(table);
    EXPECT_EQ(updates, (static_cast<int>(height) + 2) / 3);
    EXPECT_EQ(table->GetRise(), static_cast<int>(height));
    EXPECT_FLOAT_EQ(table->GetBackground()->GetCenterY(), table->GetRevealRect().origin.y + height / 2.0f);
    for (int frame = 1; frame <= 75; ++frame) {
        EXPECT_EQ(screen->calls, 0) << frame;
        table->Update();
    }
    EXPECT_EQ(screen->calls, 1);
    for (int frame = 0; frame < 200; ++frame) {
        table->Update();
    }
    EXPECT_EQ(screen->calls, 1);
}

TEST_F(TransformationBonusTableTest, EachLandingFliesAParticleAndTheHighlightEndsOnTheLastStep) {
    PanelScreen* screen = panel();
    TransformationBonusTable* table = screen->table;
    screen->active = true;
    table->ActivateBonus(5, 10);
    rise(table);
    // Three bonus symbols in one respin: three steps, each landing's flight cut short by the next.
    table->ChangeBonus(150, 250);
    table->ChangeBonus(195, 205);
    table->ChangeBonus(240, 160);
    EXPECT_EQ(table->GetCurrentStep(), 3);
    EXPECT_TRUE(table->GetParticle()->IsVisible());
    EXPECT_FLOAT_EQ(table->GetBox()->GetCenterY(),
                    table->GetOverlay(0)->GetCenterY() - 1.0f);  // not moved yet
    frames(60);
    EXPECT_FALSE(table->GetParticle()->IsVisible());
    EXPECT_FLOAT_EQ(table->GetParticle()->GetCenterX(), table->GetOverlay(3)->GetCenterX());
    EXPECT_FLOAT_EQ(table->GetParticle()->GetCenterY(), table->GetOverlay(3)->GetCenterY());
    EXPECT_FLOAT_EQ(table->GetBox()->GetCenterY(), table->GetOverlay(3)->GetCenterY() - 1.0f);
    EXPECT_EQ(table->GetLabel(3)->GetAlpha(), 255);
    EXPECT_EQ(table->GetLabel(2)->GetAlpha(), 127);
    // Past the last step the panel stays on it.
    for (int n = 0; n < 12; ++n) {
        table->ChangeBonus(150, 250);
    }
    EXPECT_EQ(table->GetCurrentStep(), 11);
}

TEST_F(TransformationBonusTableTest, ThePrizeTakenInFlightIsTheStepFlownToAndEndsTheFlight) {
    PanelScreen* screen = panel();
    TransformationBonusTable* table = screen->table;
    table->ActivateBonus(6, 100);
    rise(table);
    table->ChangeBonus(150, 250);
    frames(10);
    EXPECT_EQ(table->GetCurrentBonus(), 100 * kPrizeMultipliers[2]);
    frames(60);
    // The flight's end never came: the highlight stays where the rise put it.
    EXPECT_FLOAT_EQ(table->GetBox()->GetCenterY(), table->GetOverlay(1)->GetCenterY() - 1.0f);
}

TEST_F(TransformationBonusTableTest, TheRisingPanelIsClippedToWhatHasRisen) {
    PanelScreen* screen = panel();
    TransformationBonusTable* table = screen->table;
    screen->active = true;
    table->ActivateBonus(5, 10);
    for (int i = 0; i < 20; ++i) {
        table->Update();  // 60 of the panel's points have risen
    }
    frames(1);
    readBack();
    const engine::Rect& reveal = table->GetRevealRect();
    // Beside the step overlays, over the table.
    const float x = reveal.origin.x + reveal.size.width / 2.0f + 27.0f;
    const float risen = reveal.origin.y + static_cast<float>(table->GetRise());
    // Just below the risen edge the table shows (over the background); just above, nothing yet.
    EXPECT_TRUE(testing_support::rgbNear(designPixel(x, risen - 3.0f), 30, 60, 130, 12))
        << testing_support::describe(designPixel(x, risen - 3.0f));
    EXPECT_TRUE(testing_support::rgbNear(designPixel(x, risen + 3.0f), 0, 0, 0, 12))
        << testing_support::describe(designPixel(x, risen + 3.0f));
    EXPECT_FALSE(table->IsRevealed());
    EXPECT_EQ(table->GetBox()->IsVisible() && table->IsRevealed(), false);
}

TEST_F(TransformationBonusTableTest, ALayoutWithoutTheBoxParticleOrAStepStillPlaysItsBonus) {
    // The fixture's layout without its box, particle and step 16.
    const fs::path folder = fs::path(documents_.path()) / "WildAnimation";
    std::string layout = readText(folder / "TransformationBonusTable_layout_iPhone4.json");
    for (const char* name : {"\"Box\"", "\"Particle\"", "\"Overlay16\"", "\"Text16\""}) {
        eraseJsonObjectWith(layout, name);
    }
    std::ofstream(folder / "Partial_layout_iPhone4.json") << layout;
    PanelScreen* screen = panel("WildAnimation/Partial");
    TransformationBonusTable* table = screen->table;
    screen->active = true;
    ASSERT_EQ(table->GetBox(), nullptr);
    ASSERT_EQ(table->GetParticle(), nullptr);
    table->ActivateBonus(15, 10);
    rise(table);
    table->ChangeBonus(150, 250);
    EXPECT_EQ(table->GetCurrentStep(), 11);
    EXPECT_EQ(table->GetCurrentBonus(), 10 * kPrizeMultipliers[11]);
    frames(3);
}

}  // namespace
}  // namespace machines_test
