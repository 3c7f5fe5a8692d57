// Screens laid out from the layout fixtures: which objects become plain display objects, which
// reach the screen's CreateCustomObject, where they stand, and the sheets they load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Layouts/LMRScreenLayout.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Sprites/LMRSpriteAnimation.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/files/FileUtils.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/TempDocuments.h"

namespace {

using lumora::LMRBasicObject;
using lumora::LMRGameScreen;
using lumora::LMRScreenLayout;

// Makes a display object for "rect" objects and nothing for the others; notes every call.
class CustomScreen : public LMRGameScreen {
public:
    // Each call is noted as "name type x,y wxh", for instance "Layout_00/Panel rect 80,40 30x20",
    // before the type is looked at. A refused object therefore shows up in calls as well.
    LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y, int w,
                                       int h) override {
        calls.push_back(name->text() + " " + type->text() + " " + std::to_string(x) + "," +
                        std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h));
        // Null tells the layout that the screen made nothing: the object gets no entry in the
        // layout list, and the miss is logged at Debug priority, as the first test checks for
        // Play.
        if (type->text() != "rect") {
            return nullptr;
        }
        auto* object = new LMRBasicObject();
        // The prefix separates objects made here from the plain ones when the test lists all
        // names.
        object->SetName("custom " + name->text());
        // The override attaches the object itself; returning it is a separate step that gives it
        // its place among the layout objects.
        addDisplayChild(object);
        return object;
    }
    std::vector<std::string> calls;
};

// Each test gets a fresh screen that reads the layouts fixture folder. The GL surface and display
// settings are members, so they exist before SetUp and outlive TearDown, where the screen is
// released.
class LayoutScreenTest : public testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here ends SetUp with screen still null, which is why TearDown checks
        // the pointer.
        ASSERT_TRUE(gl.ok()) << gl.error();
        engine::FileUtils::setAssetFolders({std::string(GLH_FIXTURES_DIR) + "/layouts"});
        screen = new CustomScreen();
    }
    void TearDown() override {
        // Null when SetUp stopped early or when a test has released the screen itself.
        if (screen != nullptr) {
            screen->release();
        }
    }

    testing_support::HeadlessGL gl{16, 16};
    testing_support::DisplayScope display;
    CustomScreen* screen = nullptr;
};

TEST_F(LayoutScreenTest, ObjectsResolveAcrossSheetsAndReachTheScreen) {
    // Capturing has to start before the layout, since the messages checked below are written while
    // it runs.
    testing_support::LogCapture log;
    screen->LayoutScreen("LayoutScreen", 2);

    // Sheets: one texture reference each, named in the screen's list.
    ASSERT_EQ(screen->GetTextureNameList()->count(), 2u);
    EXPECT_EQ(lumora::LMRTextureCache::GetInstance()->referenceCountForName("Layout_00"), 1);
    EXPECT_EQ(lumora::LMRTextureCache::GetInstance()->referenceCountForName("Layout_01"), 1);

    // The names come in index order. Background stands at both ends, so a repeated name is kept,
    // while Play and Missing are absent because neither got an object.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < screen->GetLayoutObjectCount(); ++i) {
        names.push_back(screen->GetLayoutObjectAt(i)->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Background", "Coin", "Both", "custom Layout_00/Panel",
                                               "Shared", "Later", "Background"}));
    // A custom object arrives with its sheet in front of its name: Panel was matched to sheet 00
    // and Play to sheet 01. Missing is not in the list, so it never reached the screen.
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"Layout_00/Panel rect 80,40 30x20",
                                                       "Layout_01/Play button 100,40 50x25"}));
    // A still object without art is an error (a missing asset); a custom object its screen made
    // nothing of only a trace.
    auto priorityOf = [&log](const std::string& text) {
        // Compares whole lines and takes the priority of the first match. The -1 for a line that
        // was not logged matches neither expected priority, so a lost message fails the test too.
        for (const auto& line : log.lines()) {
            if (line.text == text)
                return static_cast<int>(line.priority);
        }
        return -1;
    };
    EXPECT_EQ(priorityOf("ERROR: Layout Object Play could not be found."),
              static_cast<int>(engine::LogPriority::Debug));
    EXPECT_EQ(priorityOf("ERROR: Layout Object Missing could not be found."),
              static_cast<int>(engine::LogPriority::Error));
    EXPECT_TRUE(log.contains("Number of LayoutOut objects : 7"));
    // Equal to the number of layout objects: the six plain ones and the custom Panel are all
    // children of the screen.
    EXPECT_EQ(screen->displayChildCount(), 7u);

    LMRBasicObject* background = screen->GetLayoutObjectByName("Background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background, screen->GetLayoutObjectAt(0));  // the first of two
    EXPECT_FLOAT_EQ(background->GetCenterX(), 12.0f);     // 12.75 read as a whole number
    EXPECT_FLOAT_EQ(background->GetCenterY(), 20.0f);
    EXPECT_FALSE(background->IsAnimated());
    EXPECT_NE(background->GetTexture(), nullptr);

    LMRBasicObject* coin = screen->GetLayoutObjectByName("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->IsAnimated());
    EXPECT_FLOAT_EQ(coin->GetAnimSpeed(), 0.5f);
    EXPECT_EQ(coin->GetRepeatCount(), -1);
    EXPECT_EQ(coin->GetMaxFrames(), 2);

    // A frame wins over an animation of the same name.
    EXPECT_FALSE(screen->GetLayoutObjectByName("Both")->IsAnimated());
    // The earlier sheet wins: Shared is Layout_00's 8 x 8 red frame, not Layout_01's.
    EXPECT_EQ(screen->GetLayoutObjectByName("Shared")->GetSpriteAnimation(),
              lumora::LMRSpriteFrameCache::GetInstance()->SpriteAnimationByName("Layout_00"));
    // Later resolves to the second sheet, so the search goes on when the first sheet lacks a name.
    EXPECT_EQ(screen->GetLayoutObjectByName("Later")->GetSpriteAnimation(),
              lumora::LMRSpriteFrameCache::GetInstance()->SpriteAnimationByName("Layout_01"));

    // An unknown name gives null and an error line, so callers have to check the result before
    // using it.
    EXPECT_EQ(screen->GetLayoutObjectByName("Nowhere"), nullptr);
    EXPECT_TRUE(log.contains("ERROR: Could not find Layout Object by name Nowhere"));

    // The screen gives its sheets back when it goes.
    screen->release();
    // Cleared so that TearDown does not release the screen a second time.
    screen = nullptr;
    EXPECT_EQ(lumora::LMRTextureCache::GetInstance()->referenceCountForName("Layout_00"), -1);
}

TEST_F(LayoutScreenTest, FolderEmptyMissingAndInvalidLayouts) {
    testing_support::LogCapture log;
    screen->LayoutScreen("ui/Gift", 1);
    ASSERT_EQ(screen->GetLayoutObjectCount(), 1u);
    // The folder part of the path carries over to the sheet, giving "ui/Gift_00" and not
    // "Gift_00".
    EXPECT_EQ(static_cast<engine::String*>(screen->GetTextureNameList()->objectAt(0))->text(), "ui/Gift_00");
    EXPECT_NE(screen->GetLayoutObjectByName("Box")->GetTexture(), nullptr);

    // A second screen keeps the Box laid out above from counting towards the zeros expected below.
    CustomScreen* other = new CustomScreen();
    other->LayoutScreen("EmptyScreen", 1);
    EXPECT_EQ(other->GetLayoutObjectCount(), 0u);
    EXPECT_TRUE(log.contains("Number of LayoutOut objects : 0"));
    for (const char* path : {"NoSuchScreen", "NotALayout"}) {
        // Emptied for each path, so the file name found in the log comes from this attempt.
        log.clear();
        other->LayoutScreen(path, 1);
        EXPECT_EQ(other->GetLayoutObjectCount(), 0u) << path;
        EXPECT_TRUE(log.contains(std::string(path) + "_layout_iPhone4.json")) << path;
    }
    other->release();
}

TEST_F(LayoutScreenTest, ALayoutPastItsBoundsIsRefusedAndLaysOutNothing) {
    testing_support::TempDocuments folder;
    // Replaces the fixture folder chosen in SetUp, so Big is read from the files written below.
    engine::FileUtils::setAssetFolders({folder.path()});
    // Builds a valid layout with the given number of equal "rect" objects. The comma goes before
    // every object but the first, so no count leaves a trailing one.
    const auto layoutOf = [](std::size_t objects) {
        std::string text = R"({"screenName": "Big", "objects": [)";
        for (std::size_t i = 0; i < objects; ++i) {
            text += std::string(i == 0 ? "" : ",") +
                    R"({"name": "o", "type": "rect", "x": 1, "y": 1, "w": 1, "h": 1})";
        }
        return text + "]}";
    };
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // "" for none
    };
    // The first two cases sit on either side of the object bound: 5000 pass, 5001 are refused. The
    // third is one byte too long and holds nothing but spaces, so its reason must name the bytes
    // and not the objects.
    const Case cases[] = {
        {"at the bound", layoutOf(LMRScreenLayout::kMaxLayoutObjects), ""},
        {"one object more", layoutOf(LMRScreenLayout::kMaxLayoutObjects + 1), "objects, more than 5000"},
        {"too many bytes", std::string(LMRScreenLayout::kMaxLayoutBytes + 1, ' '), "bytes, more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("Big_layout_iPhone4.json", c.text);
        // Made anew in each round, so a refusal logged for an earlier case cannot satisfy this
        // one.
        testing_support::LogCapture log;
        CustomScreen* big = new CustomScreen();
        big->LayoutScreen("Big", 0);
        // Every object is a "rect" handed to CreateCustomObject, so the calls count what was laid
        // out: all 5000 at the bound, and none at all after a refusal, not a first part.
        EXPECT_EQ(big->calls.size(), *c.reason == '\0' ? LMRScreenLayout::kMaxLayoutObjects : 0u);
        if (*c.reason != '\0') {
            EXPECT_TRUE(log.contains("ERROR: Layout file Big_layout_iPhone4.json refused: ")) << c.name;
            EXPECT_TRUE(log.contains(c.reason));
        }
        big->release();
    }
}

// The folder runs up to and including the last separator and is empty without one. A backslash
// also counts as a separator, but it stays in the result and a slash is added after it.
TEST(LMRScreenLayout, FolderOfPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"MachineSelectionScreen", ""}, {"ui/Gift", "ui/"}, {"ui/GiftPopup/Gift", "ui/GiftPopup/"},
        {"Gift/Gift", "Gift/"},  // a folder named like the screen stays
        {"ui\\Gift", "ui\\/"},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(LMRScreenLayout::FolderOfPath(path), folder) << path;
    }
    // Sheet numbers are padded to two digits, so 0 becomes "_00" and 12 becomes "_12".
    EXPECT_EQ(LMRScreenLayout::SheetName("ui/", "Gift", 0), "ui/Gift_00");
    EXPECT_EQ(LMRScreenLayout::FrameName("Gift", 12, "Box"), "Gift_12/Box");
    EXPECT_EQ(LMRScreenLayout::LayoutFileName("MachineSelectionScreen"),
              "MachineSelectionScreen_layout_iPhone4.json");
}

}  // namespace
