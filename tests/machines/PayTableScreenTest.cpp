// The pay table of the machines of types 0 to 5 on the shell fixtures' "Paytable" layout: pages by
// machine type, paging by buttons and drags, the label texts, the bonus symbols' cross-fade, the
// clipping while the popup grows, and closing (also over missing symbol definitions).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "game/machines/PayTableScreen.h"
#include "tests/machines/PayTableTestSupport.h"

namespace machines_test {
namespace {

using testing_support::ColourScreen;
using testing_support::labelTexts;
using testing_support::Rgba;
using testing_support::rgbNear;

oxb::PayTableScreen* newPayTable(int type) {
    oxb::GameUtils::GetInstance()->setCurrentMachineType(static_cast<oxb::GameUtils::machineTypes>(type));
    return new oxb::PayTableScreen(kMachineNames[type]);
}

TEST_F(PayTableTest, PagesFollowTheMachineType) {
    struct Case {
        int type;
        int pages;
        bool fire;
        bool ice;
        int shift;
    };
    const Case cases[] = {
        {0, 3, false, false, 0},    {1, 4, false, false, 0}, {2, 5, false, false, 0},
        {3, 8, true, false, kPage}, {4, 8, true, true, 0},   {5, 9, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kMachineNames[c.type]);
        auto* table = open(newPayTable(c.type));
        EXPECT_EQ(table->GetPageCount(), c.pages);
        EXPECT_EQ(table->GetLayoutShift(), c.shift);
        EXPECT_EQ(table->GetFireDefinition().GetSymbols()->count(), c.fire ? 4u : 0u);
        EXPECT_EQ(table->GetIceDefinition().GetSymbols()->count(), c.ice ? 4u : 0u);
        EXPECT_GT(table->GetMachineDefinition().GetPayRows()->count(), 0u);
        // A frame per page, each with its close button and without its logo; the layout's plain
        // pictures ("bo") are the framework's, on page 0 and layer 0.
        std::vector<float> edges;
        for (std::size_t i = 0; i < table->displayChildCount(); ++i) {
            const lumora::LMRBasicObject* child = table->displayChildAt(i);
            if (child->GetName() == "Logo") {
                EXPECT_FALSE(child->IsVisible());
            } else if (child->GetName() == "EdgeX") {
                edges.push_back(child->GetCenterX());
            }
            if (child->GetName() != "solid5" && child->GetName() != "Corner") {
                EXPECT_EQ(child->GetObjectLayer(), 1.0f) << child->GetName();
            }
        }
        ASSERT_EQ(edges.size(), static_cast<std::size_t>(c.pages));
        for (int page = 0; page < c.pages; ++page) {
            EXPECT_FLOAT_EQ(edges[static_cast<std::size_t>(page)], 240.0f + static_cast<float>(kPage * page));
        }
        EXPECT_EQ(childCount(table, "PopUp_00/CloseButton"), c.pages);
        // The last shared page of the layout that fits: its Next button is not made.
        const int sharedPages = c.pages - c.shift / kPage;
        EXPECT_EQ(childCount(table, "PageArt"), sharedPages);
        EXPECT_EQ(table->GetPager().GetPageButtons()->count(),
                  static_cast<std::size_t>(2 * (sharedPages - 1) + (c.shift != 0 ? 2 : 0)));
        const lumora::LMRBasicObject* art = testing_support::childNamed(table, "PageArt");
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(art->GetCenterX(), 240.0f + static_cast<float>(c.shift));
        // Only RUVIROZUV makes its jackpot objects, at their layout places; the Next among them
        // shows a page to the left, the one without Next or Back makes nothing.
        const lumora::LMRBasicObject* jackpot = testing_support::childNamed(table, "JackpotArt");
        const lumora::LMRBasicObject* jackpotNext = testing_support::childNamed(table, "JackpotNext");
        EXPECT_EQ(jackpot != nullptr, c.shift != 0);
        EXPECT_EQ(jackpotNext != nullptr, c.shift != 0);
        if (jackpot != nullptr && jackpotNext != nullptr) {
            EXPECT_EQ(jackpot->GetCenterX(), 240.0f);
            EXPECT_EQ(jackpotNext->GetCenterX(), 420.0f);
        }
        EXPECT_EQ(testing_support::childNamed(table, "JackpotPlain"), nullptr);
        EXPECT_EQ(testing_support::childNamed(table, "Stray"), nullptr);
        // Page 2 of three ends at 1704: an object on that edge is made, one past it not.
        EXPECT_EQ(testing_support::childNamed(table, "Edge") != nullptr, c.pages > 3 || c.shift == 0);
        EXPECT_EQ(testing_support::childNamed(table, "Beyond") != nullptr, c.pages > 3);
        // Bonus symbols only where a bonus definition was read; the cross-fade only with both.
        EXPECT_EQ(table->GetFirstFadeGroup()->count() > 0, c.fire);
        EXPECT_EQ(table->GetSecondFadeGroup()->count() > 0, c.ice);
        table->ClosePopUp();
        frames(10);
        ASSERT_FALSE(testing_support::isStacked(table));
    }
}

TEST_F(PayTableTest, PagesMoveByDragsAsFarAsTheyWentAndNoFurtherThanTheEnds) {
    // Touches in screen units straight to the popup, as the stack hands them on.
    struct Case {
        const char* what;
        int type;
        int startPage;
        int downX;
        int upX;
        int endPage;
    };
    const Case cases[] = {
        {"a drag of 20 stays", 5, 1, 300, 280, 1},
        {"a drag of 21 left goes on", 5, 1, 300, 279, 2},
        {"a drag of 21 right goes back", 5, 1, 279, 300, 0},
        {"right on page 0 comes back", 5, 0, 100, 400, 0},
        {"left on the last page comes back", 0, 2, 400, 100, 2},
        {"700 right from page 3 ends on page 1", 5, 3, 0, 700, 1},
        {"700 left from page 1 ends on page 3", 5, 1, 700, 0, 3},
        // The camera lands on the target by the drag itself; the buttons come back all the same.
        {"exactly a page right lands on the page", 5, 1, 0, kPage, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* table = open(newPayTable(c.type));
        for (int i = 0; i < c.startPage; ++i) {
            table->OnNextButtonPushed();
            ASSERT_TRUE(settle(table));
        }
        const auto start = static_cast<float>(kPage * c.startPage);
        ASSERT_EQ(camera(), start);
        table->HandleTouchAtX(c.downX, 160);
        // Halfway and at its end the pages follow the finger only past 20.
        const int halfway = (c.downX + c.upX) / 2;
        table->HandleTouchMoveAtX(halfway, 160);
        frames(1);
        EXPECT_EQ(camera(),
                  std::abs(c.downX - halfway) > 20 ? start + static_cast<float>(c.downX - halfway) : start);
        table->HandleTouchMoveAtX(c.upX, 160);
        frames(1);
        EXPECT_EQ(camera(),
                  std::abs(c.downX - c.upX) > 20 ? start + static_cast<float>(c.downX - c.upX) : start);
        table->HandleTouchEndAtX(c.upX, 160);
        ASSERT_TRUE(settle(table));
        EXPECT_EQ(camera(), static_cast<float>(kPage * c.endPage));
        table->ClosePopUp();
        frames(10);
    }
}

TEST_F(PayTableTest, ATouchStopsSlidingPagesAndALiftWithin20LetsThemSlideOn) {
    auto* table = open(newPayTable(5));
    table->OnNextButtonPushed();
    frames(5);
    const float stopped = camera();
    ASSERT_GT(stopped, 0.0f);
    ASSERT_LT(stopped, static_cast<float>(kPage));
    table->HandleTouchAtX(200, 160);
    frames(10);
    EXPECT_EQ(camera(), stopped);
    table->HandleTouchMoveAtX(190, 160);
    table->HandleTouchEndAtX(190, 160);
    EXPECT_FALSE(buttonsEnabled(table));
    ASSERT_TRUE(settle(table));
    EXPECT_EQ(camera(), static_cast<float>(kPage));
}

TEST_F(PayTableTest, PageButtonsWaitForTheFrameThatPutsTheCameraOnItsTarget) {
    auto* table = open(newPayTable(5));
    struct Step {
        const char* what;
        void (oxb::PayTablePopUp::*action)();
        int target;
    };
    const Step steps[] = {{"next", &oxb::PayTablePopUp::OnNextButtonPushed, kPage},
                          {"next", &oxb::PayTablePopUp::OnNextButtonPushed, 2 * kPage},
                          {"back", &oxb::PayTablePopUp::OnBackButtonPushed, kPage}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        (table->*step.action)();
        const auto target = static_cast<float>(step.target);
        int framesTaken = 0;
        for (; framesTaken < 200 && !buttonsEnabled(table); ++framesTaken) {
            const float before = camera();
            frames(1);
            const float eased = before + (target - before) / 10.0f;
            if (std::fabs(target - eased) < 2.0f) {
                EXPECT_EQ(camera(), target);
                EXPECT_TRUE(buttonsEnabled(table));
            } else {
                EXPECT_EQ(camera(), eased);
                EXPECT_FALSE(buttonsEnabled(table));
            }
        }
        EXPECT_GT(framesTaken, 10);
        EXPECT_EQ(camera(), target);
    }
    // Back on page 0 once more: Back there stays.
    table->OnBackButtonPushed();
    ASSERT_TRUE(settle(table));
    table->OnBackButtonPushed();
    ASSERT_TRUE(settle(table));
    EXPECT_EQ(camera(), 0.0f);
}

TEST_F(PayTableTest, DraggingWorksWhileThePopupGrowsButItsButtonsDoNot) {
    auto* table = open(newPayTable(5), false);
    ASSERT_TRUE(table->IsTweening());
    // The first page's Next button, in screen units.
    const lumora::LMRBasicObject* next = testing_support::childNamed(table, "Next");
    ASSERT_NE(next, nullptr);
    table->HandleTouchAtX(static_cast<int>(next->GetCenterX()), static_cast<int>(next->GetCenterY()));
    table->HandleTouchEndAtX(static_cast<int>(next->GetCenterX()), static_cast<int>(next->GetCenterY()));
    frames(1);
    EXPECT_EQ(table->GetPager().GetTargetCamera(), 0);
    table->HandleTouchAtX(300, 160);
    table->HandleTouchMoveAtX(200, 160);
    EXPECT_EQ(camera(), 100.0f);
    table->HandleTouchEndAtX(200, 160);
    ASSERT_TRUE(table->IsTweening());
    ASSERT_TRUE(settle(table));
    EXPECT_EQ(camera(), static_cast<float>(kPage));
}

TEST_F(PayTableTest, PayLabelsListTheNonZeroPaysWithoutAFinalBreak) {
    struct Case {
        int x2, x3, x4, x5;
        const char* text;
    };
    const Case cases[] = {
        {0, 20, 100, 500, "x3 - 20\nx4 - 100\nx5 - 500"},
        {5, 10, 20, 0, "x2 - 5\nx3 - 10\nx4 - 20\n"},
        {0, 0, 0, 0, ""},
        {0, 0, 0, 9, "x5 - 9"},
        {1, 0, 0, 0, "x2 - 1\n"},
    };
    for (const Case& c : cases) {
        engine::Dictionary* row = testing_support::parseObject(
            "{\"id\":1,\"x2\":" + std::to_string(c.x2) + ",\"x3\":" + std::to_string(c.x3) +
            ",\"x4\":" + std::to_string(c.x4) + ",\"x5\":" + std::to_string(c.x5) + "}");
        EXPECT_EQ(oxb::PayTableScreen::PayText(row), c.text);
    }
    // A missing pay reads 0.
    EXPECT_EQ(oxb::PayTableScreen::PayText(testing_support::parseObject(R"({"id":1,"x4":7})")), "x4 - 7\n");
}

TEST_F(PayTableTest, LabelsOfTheLayoutShowPaysAndTextsByName) {
    auto* table = open(newPayTable(5));
    const std::vector<std::string> texts = labelTexts(table);
    auto shown = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // The machine's symbols 1 and 2 (three, four and five of a kind), the fire bonus's 1 to 3
    // and the ice bonus's.
    EXPECT_TRUE(shown("x3 - 8\nx4 - 40\nx5 - 150"));
    EXPECT_TRUE(shown("x3 - 6\nx4 - 30\nx5 - 100"));
    EXPECT_TRUE(shown("x3 - 20\nx4 - 100\nx5 - 500"));
    EXPECT_TRUE(shown("x3 - 30\nx4 - 300\nx5 - 900"));
    EXPECT_TRUE(shown("x2 - 5\nx3 - 10\nx4 - 20\n"));
    EXPECT_TRUE(shown("base game scatter\ncontributors to level meter"));
    EXPECT_TRUE(shown("event\nonly exists in\nharmony stage!"));
    // A "text" of no known word is an empty label at scale 1.
    float scale = 0.0f;
    EXPECT_STREQ(oxb::PayTableScreen::TextFor("Paytable_00/Plain", scale), "");
    EXPECT_EQ(scale, 1.0f);
    EXPECT_STREQ(oxb::PayTableScreen::TextFor("Paytable_00/Text4", scale),
                 "4 to 6 scatter\nbonus symbols\ntriggers the\nice bonus");
    EXPECT_EQ(scale, 0.7f);
    // The symbol picture and its pay label 50 to the right.
    const lumora::LMRBasicObject* symbol = testing_support::childNamed(table, "1");
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->GetCenterX(), 120.0f);
    lumora::LMRBMFontLabel* pays = testing_support::bitmapLabelWithText(table, "x3 - 8\nx4 - 40\nx5 - 150");
    ASSERT_NE(pays, nullptr);
    EXPECT_EQ(pays->GetOrigin().x, 170.0f);
    EXPECT_EQ(pays->GetAlignment(), 0);
}

TEST_F(PayTableTest, BonusSymbolsHoldSixtyFramesAndCrossFadeInTwentySteps) {
    auto* table = push(newPayTable(5));
    std::vector<float> alphas;
    for (int i = 0; i < 420; ++i) {
        frames(1);
        alphas.push_back(table->GetFadeAlpha());
        for (engine::Object* member : *table->GetFirstFadeGroup()) {
            if (auto* label = dynamic_cast<lumora::LMRBMFontLabel*>(member)) {
                EXPECT_NEAR(label->GetAlpha(), alphas.back() * 255.0f, 1.0f);
            } else {
                EXPECT_FLOAT_EQ(static_cast<lumora::LMRBasicObject*>(member)->GetAlpha(), alphas.back());
            }
        }
        for (engine::Object* member : *table->GetSecondFadeGroup()) {
            if (dynamic_cast<lumora::LMRBMFontLabel*>(member) == nullptr) {
                EXPECT_NEAR(static_cast<lumora::LMRBasicObject*>(member)->GetAlpha(), 1.0f - alphas.back(),
                            1e-6f);
            }
        }
    }
    // Runs of equal alpha: the held ones 60 frames long (the first one also counts the frame
    // before the first update), each fade 19 frames between them in steps of 0.05.
    std::vector<std::pair<float, int>> runs;
    for (float alpha : alphas) {
        if (runs.empty() || runs.back().first != alpha) {
            runs.push_back({alpha, 0});
        }
        ++runs.back().second;
    }
    ASSERT_GE(runs.size(), 60u);
    EXPECT_EQ(runs[0], std::make_pair(1.0f, 59));
    std::size_t held = 0;
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        const float alpha = runs[i].first;
        if (alpha == 0.0f || alpha == 1.0f) {
            EXPECT_EQ(runs[i].second, 60) << "run " << i;
            ++held;
        } else {
            EXPECT_EQ(runs[i].second, 1);
            EXPECT_NEAR(std::fabs(alpha - runs[i - 1].first), 0.05f, 1e-6f);
        }
    }
    EXPECT_GE(held, 4u);
    EXPECT_EQ(runs[20].first, 0.0f);
    EXPECT_EQ(runs[40].first, 1.0f);
}

TEST_F(PayTableTest, ABonusSymbolShowsItsFireLookWhileHeldAndBothLooksHalfway) {
    push(new ColourScreen(0.0f, 0.0f, 0.0f));
    auto* table = open(newPayTable(5));
    for (int i = 0; i < 5; ++i) {
        table->OnNextButtonPushed();
        ASSERT_TRUE(settle(table));
    }
    // Page 5 holds the bonus symbol 1 at (120, 180): fire look 13 (255, 64, 128), ice look 15
    // (160, 220, 255).
    auto waitFor = [&](float alpha) {
        for (int i = 0; i < 400 && std::fabs(table->GetFadeAlpha() - alpha) > 1e-6f; ++i) {
            frames(1);
        }
        ASSERT_NEAR(table->GetFadeAlpha(), alpha, 1e-6f);
        readBack();
    };
    waitFor(1.0f);
    const Rgba held = designPixel(120.0f, 180.0f);
    EXPECT_TRUE(rgbNear(held, 255, 64, 128, 3)) << describe(held);
    waitFor(0.5f);
    // The ice look at half over the fire look at half, over black.
    const Rgba halfway = designPixel(120.0f, 180.0f);
    EXPECT_TRUE(rgbNear(halfway, 160 / 2 + 255 / 4, 220 / 2 + 64 / 4, 255 / 2 + 128 / 4, 4))
        << describe(halfway);
    waitFor(0.0f);
    const Rgba ice = designPixel(120.0f, 180.0f);
    EXPECT_TRUE(rgbNear(ice, 160, 220, 255, 3)) << describe(ice);
}

// Fills the whole window inside the popup's drawing, so that the clip shows where it ends.
class FilledPayTable : public oxb::PayTableScreen {
public:
    using PayTableScreen::PayTableScreen;
    void DrawPopUp() override {
        const engine::Point fan[4] = {
            {-5000.0f, -5000.0f}, {5000.0f, -5000.0f}, {5000.0f, 5000.0f}, {-5000.0f, 5000.0f}};
        lumora::GLUtils::DrawPolygon(fan, 4, 0.0f, 1.0f, 0.0f, 1.0f, true);
    }
};

TEST_F(PayTableTest, WhileGrowingTheContentsAreClippedToABoxThatWidensWithTheScale) {
    push(new ColourScreen(0.0f, 0.0f, 1.0f));
    setType(0);
    auto* table = push(new FilledPayTable("CREATION"));
    bool sawPartial = false;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        readBack();
        const float scale = table->GetScale();
        if (!table->IsTweening()) {
            // Grown: nothing clipped, the fill reaches the right edge.
            EXPECT_TRUE(rgbNear(windowPixel(testing_support::kShellWidth - 1, 320), 0, 255, 0, 2));
            continue;
        }
        // The box is 250 + 250 x scale design units wide from the left: two pixels a unit.
        const float edge = 2.0f * (250.0f + 250.0f * scale);
        if (edge >= static_cast<float>(testing_support::kShellWidth) - 2.0f) {
            continue;
        }
        sawPartial = true;
        SCOPED_TRACE(scale);
        EXPECT_TRUE(rgbNear(windowPixel(static_cast<int>(edge) - 2, 320), 0, 255, 0, 2));
        const Rgba outside = windowPixel(static_cast<int>(std::ceil(edge)) + 1, 320);
        EXPECT_LT(outside.g, 40) << describe(outside);
        EXPECT_GT(outside.b, 20) << describe(outside);
    }
    EXPECT_TRUE(sawPartial);
}

TEST_F(PayTableTest, ClosingPutsTheCameraBackToZero) {
    push(new ColourScreen(0.0f, 0.0f, 0.0f));
    auto* table = open(newPayTable(5));
    table->OnNextButtonPushed();
    ASSERT_TRUE(settle(table));
    table->OnNextButtonPushed();
    ASSERT_TRUE(settle(table));
    ASSERT_EQ(camera(), static_cast<float>(2 * kPage));
    backKey();
    frames(10);
    EXPECT_FALSE(testing_support::isStacked(table));
    EXPECT_EQ(camera(), 0.0f);
}

TEST_F(PayTableTest, MissingOrBrokenDefinitionsShowFramesAndTextsWithoutSymbols) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;  // null: removed
        bool machine;      // the machine's own symbols go; else only the bonus symbols
    };
    const Case cases[] = {
        {"no machine definition", "HARMONY/SymbolDefinition.json", nullptr, true},
        {"unreadable machine definition", "HARMONY/SymbolDefinition.json", "{\"Symbols\": [", true},
        {"machine definition without Symbols", "HARMONY/SymbolDefinition.json", R"({"PayTable": []})", true},
        {"machine definition of another kind", "HARMONY/SymbolDefinition.json", R"([1, 2])", true},
        {"no fire definition", "glh_mac_FireBonus/SymbolDefinition.json", nullptr, false},
        {"fire definition without PayTable", "glh_mac_FireBonus/SymbolDefinition.json",
         R"({"Symbols": {"id": "1"}})", false},
        {"no ice definition", "glh_mac_IceBonus/SymbolDefinition.json", nullptr, false},
    };
    const fs::path documents(documents_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = documents / c.file;
        const std::string kept = readText(file);
        if (c.text == nullptr) {
            fs::remove(file);
        } else {
            writeDocument(c.file, c.text);
        }
        auto* table = open(newPayTable(5));
        frames(200);
        EXPECT_EQ(childCount(table, "EdgeX"), 9);
        EXPECT_NE(testing_support::bitmapLabelWithText(table, "event\nonly exists in\nharmony stage!"),
                  nullptr);
        if (c.machine) {
            EXPECT_EQ(table->GetMachineDefinition().GetSymbols()->count() == 0 ||
                          table->GetMachineDefinition().GetPayRows()->count() == 0,
                      true);
            EXPECT_EQ(testing_support::childNamed(table, "0"), nullptr);
        }
        table->OnNextButtonPushed();
        ASSERT_TRUE(settle(table));
        table->ClosePopUp();
        frames(10);
        EXPECT_FALSE(testing_support::isStacked(table));
        EXPECT_EQ(camera(), 0.0f);
        documents_.write(c.file, kept);
    }
}

}  // namespace
}  // namespace machines_test
