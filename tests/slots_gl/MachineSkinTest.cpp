// The machine skin on the fixture machine: placement, texture names, one object per element, the
// bet fields; and the machines that are refused.
#include <algorithm>

#include "LMREngine/Text/LMRTTFLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "studio/slots/SlotsButton.h"
#include "tests/slots_gl/MachineTestSupport.h"
#include "tests/support/LogCapture.h"

using machine_test::MachineTest;
using machine_test::RecordingMachine;

namespace {

// Works on the installed skin file itself: a test damages the JSON on disk or in the parsed data,
// then loads a machine and looks at what was built or refused.
class MachineSkinTest : public MachineTest {
protected:
    engine::Dictionary* skinFile() {
        // Parses the file afresh on each call, so a change to the result reaches the disk only
        // when it is written back. The casts expect an object at the top level.
        return static_cast<engine::Dictionary*>(
            lumora::LMRJSONParser::ParseData(documents_.read("Fixture/SkinDefinition.json")));
    }
    // Writes the value under the key of the skin, or of its display element of that index.
    void damageSkin(const char* key, const char* value, int element = -1) {
        // Reads, changes and rewrites the whole file, so it must run before the machine is
        // constructed. The value is stored as a string, which lets cases such as "nan" through the
        // JSON writer. A negative element selects the skin itself.
        engine::Dictionary* skin = skinFile();
        engine::Dictionary* target =
            element < 0
                ? skin
                : static_cast<engine::Dictionary*>(
                      static_cast<engine::Array*>(skin->objectForKey("DisplayElements"))->objectAt(element));
        target->setObject(engine::String::create(value), key);
        documents_.write("Fixture/SkinDefinition.json", lumora::LMRJSONParser::GetJsonString(skin));
    }
};

}  // namespace

TEST_F(MachineSkinTest, ElementsArePlacedOnTheCanvasCentredOnTheDesignScreen) {
    struct Case {
        int designWidth, designHeight;
        const char* canvasX;
        const char* canvasY;
        float x, y;
        engine::Point placed;
    };
    // The canvas is in pixels at two to a point, so its centre lies at a quarter of its size, and
    // that centre goes to half the design size. For 1280 x 800 on 480 x 320, x is 100 - 320 + 240
    // = 20 and y is 50 - 200 + 160 = 10. On 481 x 321 the halves are 240 and 160, as for the even
    // size.
    const Case cases[] = {
        {480, 320, "960", "640", 100, 50, {100, 50}},
        {480, 320, "1280", "800", 100, 50, {20, 10}},
        {481, 321, "960", "640", 100, 50, {100, 50}},  // whole-number halves of the design size
        {960, 640, "960", "640", 0, 0, {240, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.canvasX) + " x " + c.canvasY + " on " + std::to_string(c.designWidth));
        lumora::EngineUtils::GetInstance()->designWidth = c.designWidth;
        lumora::EngineUtils::GetInstance()->designHeight = c.designHeight;
        auto* machine = engine::autoreleased(new RecordingMachine("Fixture"));
        // The constructor has parsed the skin already, and LoadContent reads the canvas from that
        // data. The change must come between the two.
        machine->getParsedData()->setObject(engine::String::create(c.canvasX), "CanvasX");
        machine->getParsedData()->setObject(engine::String::create(c.canvasY), "CanvasY");
        machine->LoadContent();
        ASSERT_FALSE(machine->IsRefused()) << machine->GetRefusal();
        const engine::Point placed = machine->PlacedPoint(c.x, c.y);
        EXPECT_FLOAT_EQ(placed.x, c.placed.x);
        EXPECT_FLOAT_EQ(placed.y, c.placed.y);
        // The anchor icon, at (150, 228) in the file, goes 2 points higher than an element there.
        const engine::Point anchor = machine->getReelStripSimulator()->getAnchorIcon();
        const engine::Point icon = machine->PlacedPoint(150, 228);
        EXPECT_FLOAT_EQ(anchor.x, icon.x);
        EXPECT_FLOAT_EQ(anchor.y, icon.y + 2);
        // The right icon is compared in x and the bottom one in y, the directions in which they
        // differ from the anchor and so give the cell spacing.
        EXPECT_FLOAT_EQ(machine->getReelStripSimulator()->getRightIcon().x, machine->PlacedPoint(190, 230).x);
        EXPECT_FLOAT_EQ(machine->getReelStripSimulator()->getBottomIcon().y,
                        machine->PlacedPoint(150, 190).y);
        machine->UnloadContent();
    }
}

// Follows one machine from construction through loading and a swapped reel display to unloading,
// so the later counts depend on the earlier steps.
TEST_F(MachineSkinTest, EveryElementMakesOneObjectAndTheFieldsShowTheBet) {
    testing_support::LogCapture log;
    auto* machine = engine::autoreleased(new RecordingMachine("Fixture"));
    const std::string folder = documents_.path() + "/Fixture/";
    EXPECT_EQ(machine->getSkinFolder(), folder);
    // The directories, the extension and the size suffix are dropped, whether "-hd" or "-ipad-hd",
    // and the machine's own folder goes in front.
    EXPECT_EQ(machine->TextureNameInFolder("skins/skin-hd.png"), folder + "skin");
    EXPECT_EQ(machine->TextureNameInFolder("a/b/Reels-ipad-hd.png"), folder + "Reels");
    machine->LoadContent();
    ASSERT_FALSE(machine->IsRefused()) << machine->GetRefusal();
    // One reference is held on the shared texture, however many elements show parts of it. The
    // unload below has just this one to give back.
    EXPECT_EQ(lumora::LMRTextureCache::GetInstance()->referenceCountForName(folder + "skin"), 1);

    // Drawn: background, reel display, five fields, the sparkle and eight buttons; not the bare area.
    EXPECT_EQ(machine->displayChildCount(), 16u);
    EXPECT_EQ(machine->displayChildAt(1), machine->getReelStripSimulator());
    EXPECT_EQ(machine->getInteractiveObjects()->count(), 8u);
    ASSERT_NE(machine->getSpinButton(), nullptr);
    EXPECT_TRUE(machine->getInteractiveObjects()->containsObject(machine->getSpinButton()));
    EXPECT_EQ(machine->getSpinButton()->GetCenterX(), 420);
    EXPECT_EQ(machine->getSpinButton()->GetCenterY(), 40);
    // An entry that is not an object is logged and passed over, and the machine still loads.
    EXPECT_TRUE(log.contains("is no object: skipped"));

    ASSERT_NE(machine->getBetAmountField(), nullptr);
    // The total bet is the product of the two fields below: 20 lines at 10 each make 200.
    EXPECT_EQ(machine->getBetAmountField()->getText(), "200");
    EXPECT_EQ(machine->getLineField()->getText(), "20");
    EXPECT_EQ(machine->getBetPerLineField()->getText(), "10");
    EXPECT_EQ(machine->getLineWinField()->getText(), "");
    EXPECT_EQ(machine->getWinField()->getText(), "Good Luck!");

    // A game machine's own reel display takes the old one's place in the drawing list.
    auto* own = new kestrane::ReelStripSimulator(folder);
    // The swap must keep the drawing position and the number of children, and must also update the
    // current reel display that SlotMachineUtils hands out.
    machine->SetCustomReelStripTweener(own);
    EXPECT_EQ(machine->getReelStripSimulator(), own);
    EXPECT_EQ(machine->displayChildAt(1), own);
    EXPECT_EQ(machine->displayChildCount(), 16u);
    EXPECT_EQ(kestrane::SlotMachineUtils::GetInstance()->getCurrentReelStripSimulator(), own);

    machine->UnloadContent();
    EXPECT_EQ(machine->displayChildCount(), 0u);
    EXPECT_EQ(lumora::LMRTextureCache::GetInstance()->referenceCountForName(folder + "skin"), 0);
    // The parsed file went with the unload: showing the machine again builds nothing.
    machine->SlotMachineSkinLoader::LoadContent();
    EXPECT_TRUE(machine->IsRefused());
    EXPECT_EQ(machine->displayChildCount(), 0u);
}

// Each case breaks the machine's data or its name, pushes the machine over a plain screen and
// expects three things: a refusal, a single report that names the machine, and the plain screen
// alone on the stack.
TEST_F(MachineSkinTest, ARefusedMachineReportsOnceAndLeavesTheScreenBelowOnTop) {
    struct Case {
        const char* name;
        std::string machine;
        std::function<void(const std::string& folder)> damage;
    };
    // The damage functions change files on disk. The last two cases leave the files intact,
    // because there the name itself is to be refused; both names still contain "Fixture", which
    // the check on the report looks for.
    const std::vector<Case> cases = {
        {"no skin file", "Fixture",
         [](const std::string& f) { std::filesystem::remove(f + "/SkinDefinition.json"); }},
        {"skin not JSON", "Fixture",
         [this](const std::string&) { documents_.write("Fixture/SkinDefinition.json", "{\"isHD\": tru"); }},
        {"skin not an object", "Fixture",
         [this](const std::string&) { documents_.write("Fixture/SkinDefinition.json", "[1, 2]"); }},
        {"too few strips", "Fixture",
         [this](const std::string&) {
             auto* definition = static_cast<engine::Dictionary*>(
                 lumora::LMRJSONParser::ParseData(documents_.read("Fixture/SymbolDefinition.json")));
             static_cast<engine::Array*>(definition->objectForKey("Reels"))->removeLastObject();
             documents_.write("Fixture/SymbolDefinition.json",
                              lumora::LMRJSONParser::GetJsonString(definition));
         }},
        // Numbers and counts past the skin's bounds, each refused before anything is built from it.
        {"a canvas of 1e300", "Fixture", [this](const std::string&) { damageSkin("CanvasX", "1e300"); }},
        {"a negative canvas", "Fixture", [this](const std::string&) { damageSkin("CanvasY", "-640"); }},
        {"an element at nan", "Fixture", [this](const std::string&) { damageSkin("x", "nan", 0); }},
        {"an element scaled 1e9", "Fixture", [this](const std::string&) { damageSkin("scaleX", "1e9", 3); }},
        {"too many elements", "Fixture",
         [this](const std::string&) {
             auto* skin = skinFile();
             auto* elements = static_cast<engine::Array*>(skin->objectForKey("DisplayElements"));
             // Stops at one element more than the limit, the smallest count that must be refused.
             // With a limit of 10 it would stop at 11.
             while (elements->count() <= kestrane::SlotMachineSkinLoader::kMaxDisplayElements) {
                 elements->addObject(elements->objectAt(0));
             }
             documents_.write("Fixture/SkinDefinition.json", lumora::LMRJSONParser::GetJsonString(skin));
         }},
        {"a name with ..", "../Fixture", [](const std::string&) {}},
        {"a name with a separator", "Fixture/x", [](const std::string&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installs a fresh copy for every case, since the previous one left its damage on disk.
        // The damage has to follow the installation and come before the push.
        machine_test::installMachine(documents_.path(), "Fixture");
        c.damage(documents_.path() + "/Fixture");
        // Set up before the push, so that a report made while the machine loads is caught.
        auto* reports = testing_support::ErrorReports::create();
        std::vector<std::string> journal;
        // Added first, so that a screen remains underneath once the refused machine has gone.
        stack()->AddScreen(new testing_support::RecordingScreen("below", journal));
        RecordingMachine* machine = push(c.machine);
        EXPECT_TRUE(machine->IsRefused());
        // The refused machine is given two frames to leave the stack. Being refused over both must
        // still yield one report, not one per frame.
        frame(2);
        EXPECT_EQ(stack()->GetScreenCount(), 1u);
        EXPECT_NE(stack()->GetTopScreen(), nullptr);
        testing_support::ErrorReports::frame();
        ASSERT_EQ(reports->texts.size(), 1u);
        EXPECT_NE(reports->texts[0].find("Machine_Data_Error"), std::string::npos);
        EXPECT_NE(reports->texts[0].find("Fixture"), std::string::npos) << reports->texts[0];
        reports->stop();
        // Clears the stack before the next case, which expects to find its own plain screen as the
        // only one left. The journal given to that screen is local to this pass and still exists
        // here.
        testing_support::ScreenStackScope::reset();
    }
}
