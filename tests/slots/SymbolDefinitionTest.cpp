/*
 * Loads machine definition files, checks that bad ones are refused with a reason, and follows good
 * data into the places that use it. Load turns a folder's JSON into a dictionary, or returns null
 * and fills the error text. From that dictionary, SetPayTableData fills the shared pay table, the
 * data manager takes the reels, and SlotSymbol reads a single symbol record. The pay table and
 * grid shape belong to the whole process, so each test runs under a state guard.
 */
#include <gtest/gtest.h>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/Dictionary.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotSymbol.h"
#include "studio/slots/SymbolDefinition.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/AssetgenRun.h"
#include "tests/support/ErrorReportText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDocuments.h"

namespace {

using kestrane::SlotMachineUtils;
using kestrane::SymbolDefinition;

const std::string kClassicFive = std::string(GLH_FIXTURES_DIR) + "/slots/ClassicFive/";

class SymbolDefinitionTest : public testing::Test {
protected:
    // Load also depends on the grid shape: the file that passes with these 3 rows is refused when
    // numRows is 6.
    void SetUp() override { slots_test::setMachine(5, 3, 9, 10, 11, 0); }

    // A machine folder in the temp documents holding the given definition text.
    std::string machineWith(const std::string& text) {
        // Each call writes to the same path, so a test has one such machine at a time and the
        // latest text wins.
        documents_.write("M/SymbolDefinition.json", text);
        return documents_.file("M/");
    }

    slots_test::SlotStateGuard guard_;
    testing_support::TempDocuments documents_;
};

TEST_F(SymbolDefinitionTest, LoadsTheMachineFileAndFillsThePayTable) {
    std::string error;
    engine::Dictionary* definition = SymbolDefinition::Load(kClassicFive, error);
    ASSERT_NE(definition, nullptr) << error;
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    utils->ResetPayTable();
    // The value is planted after the reset, so it can only disappear if SetPayTableData itself
    // clears the rows that the file leaves out.
    utils->payTable[30][0] = 99;  // rows the file does not name end up 0 as well
    ASSERT_TRUE(SymbolDefinition::SetPayTableData(definition, *utils));

    // {"id": 4, "x3": 10, "x4": 50}: columns 2 and 3 only.
    const std::int32_t row4[] = {0, 0, 10, 50, 0};
    // The key "xN" goes to column N - 1, so "x3" lands in column 2 and "x4" in column 3; columns
    // without a key read 0.
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(utils->GetPayTableValue(4, column), row4[column]) << column;
    }
    EXPECT_EQ(utils->GetPayTableValue(9, 4), 1000);
    EXPECT_EQ(utils->GetPayTableValue(2, 2), 9);  // the later row for id 2 replaces the earlier
    EXPECT_EQ(utils->GetPayTableValue(2, 4), 160);
    EXPECT_EQ(utils->GetPayTableValue(3, 2), 0);  // a gap between ids
    EXPECT_EQ(utils->GetPayTableValue(30, 0), 0);

    // A second machine without "PayTable" keeps the first machine's table.
    std::string folder = machineWith(R"({"Symbols": [], "Reels": [[1, 2, 3]]})");
    engine::Dictionary* second = SymbolDefinition::Load(folder, error);
    ASSERT_NE(second, nullptr) << error;
    // False means that the definition has no pay table. The shared one is then left alone, so the
    // 1000 from the first machine is still there.
    EXPECT_FALSE(SymbolDefinition::SetPayTableData(second, *utils));
    EXPECT_EQ(utils->GetPayTableValue(9, 4), 1000);
}

TEST_F(SymbolDefinitionTest, ReelsReachTheBetDataAsStripsOfIds) {
    std::string error;
    engine::Dictionary* definition = SymbolDefinition::Load(kClassicFive, error);
    ASSERT_NE(definition, nullptr) << error;
    auto* manager = new kestrane::SlotMachineDataManager();
    // The manager takes the JSON array of strips and hands it back as reel values, the keyed form
    // that ReelStrips reads. The 5 asks for that many reels.
    manager->SetReelValues(dynamic_cast<engine::Array*>(definition->objectForKey("Reels")));
    kestrane::ReelStrips strips;
    ASSERT_TRUE(strips.ReadFromReelValues(manager->getReelValues(), 5, error)) << error;
    // Reels count from 0 here, so this is the fourth reel, with 12 positions.
    EXPECT_EQ(strips.lengths[3], 12);
    EXPECT_EQ(strips.ids[3][4], 10);
    manager->release();
}

// Each case breaks a single rule, so the reason found in the error can be put down to that rule.
// Sizes sit just past their limits: id 32 where 31 is the highest, 513 positions where 512 fit,
// and 17 reels where 16 fit.
TEST_F(SymbolDefinitionTest, RefusesMachineDataBeyondTheEnginesTables) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        const char* reason;
    };
    std::string bigStrip = "[";
    // A comma goes before every entry but the first, which keeps the text valid JSON. The refusal
    // then comes from the length and not from the parser.
    for (int i = 0; i < 513; ++i) {
        bigStrip += i ? ",1" : "1";
    }
    bigStrip += "]";
    std::string manyReels = "[";
    for (int i = 0; i < 17; ++i) {
        manyReels += i ? ",[1]" : "[1]";
    }
    manyReels += "]";
    const std::vector<Case> cases = {
        {"no file", "", "cannot read"},
        {"not JSON", "{\"Reels\": [[1, 2]", "is not JSON"},
        {"not an object", "[1, 2, 3]", "does not hold a JSON object"},
        {"no symbols", R"({"Reels": [[1]]})", "no \"Symbols\""},
        {"no reels", R"({"Symbols": []})", "no \"Reels\""},
        {"strip id 32", R"({"Symbols": [], "Reels": [[1, 32]]})", "outside 0 to 31"},
        {"negative strip id", R"({"Symbols": [], "Reels": [[-654]]})", "outside 0 to 31"},
        {"text in a strip", R"({"Symbols": [], "Reels": [[1, "seven"]]})", "outside 0 to 31"},
        {"empty strip", R"({"Symbols": [], "Reels": [[1], []]})", "1 to 512"},
        {"strip of 513", R"({"Symbols": [], "Reels": [)" + bigStrip + "]}", "1 to 512"},
        {"17 reels", R"({"Symbols": [], "Reels": )" + manyReels + "}", "more than 16"},
        {"record id 40", R"({"Symbols": [{"id": "40_a"}], "Reels": [[1]]})", "symbol record"},
        {"pay row id 32", R"({"Symbols": [], "Reels": [[1]], "PayTable": [{"id": 32, "x3": 5}]})", "pay row"},
        {"pay value text", R"({"Symbols": [], "Reels": [[1]], "PayTable": [{"id": 3, "x3": "lots"}]})",
         "not a whole number"},
        {"pay value beyond 32 bits",
         R"({"Symbols": [], "Reels": [[1]], "PayTable": [{"id": 3, "x3": 5000000000}]})",
         "not a whole number"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a "machine refused" line from an earlier case
        // cannot satisfy this one.
        testing_support::LogCapture log;
        // Nothing is ever written to this folder, so the case with empty text tests a file that is
        // not there.
        std::string folder = documents_.file("absent/");
        if (!c.text.empty()) {
            folder = machineWith(c.text);
        }
        std::string error;
        EXPECT_EQ(SymbolDefinition::Load(folder, error), nullptr) << c.what;
        // The reason is only a fragment of the message, so the rest of the wording may change
        // without breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(log.contains("machine refused")) << c.what;
    }

    // Each refusal also files an error report.
    struct Reports : engine::Object {
        // Keeps the report's text and not the object, so the checks below do not depend on how
        // long the report lives.
        void onAdd(engine::Object* report) { texts.push_back(testing_support::errorReportJson(report)); }
        std::vector<std::string> texts;
    };
    auto* reports = new Reports();
    auto* center = lumora::LMRNotificationCenter::sharedNotificationCenter();
    // The refusals in the loop above have fired notifications that may still be waiting. They are
    // delivered before the observer is added, or the count of one below would include them.
    center->ProcessFiredNotifications();
    center->addObserver(reports, &Reports::onAdd, kestrane::KEInhouseErrorEvents::AddToQueue());
    std::string refused;
    SymbolDefinition::Load(machineWith(R"({"Symbols": [], "Reels": [[1, 32]]})"), refused);
    // Delivery happens in this call and not inside Load, so the texts can be read only after it.
    center->ProcessFiredNotifications();
    ASSERT_EQ(reports->texts.size(), 1u);
    EXPECT_NE(reports->texts[0].find("\"error_tag\":\"Machine_Data_Error\""), std::string::npos)
        << reports->texts[0];
    EXPECT_NE(reports->texts[0].find("outside 0 to 31"), std::string::npos);
    // The observer is removed before its release, so the center is not left with a pointer to a
    // deleted object.
    center->removeObserver(reports, kestrane::KEInhouseErrorEvents::AddToQueue());
    reports->release();

    // Too many rows for the engine's grid refuses the machine as well.
    kestrane::SlotEngineConstants::numRows = 6;
    // The same file loaded at 3 rows in the tests above, so only the row count can be the cause
    // here. The fixture's guard puts numRows back afterwards.
    std::string error;
    EXPECT_EQ(SymbolDefinition::Load(kClassicFive, error), nullptr);
    EXPECT_NE(error.find("5 rows"), std::string::npos) << error;
}

// Runs outside the fixture, so it holds its own guard and sets no grid shape. The symbol comes
// from new and is reused for two records before its single release.
TEST(SlotSymbol, TakesItsNamesFromTheRecord) {
    std::string error;
    slots_test::SlotStateGuard guard;
    engine::Dictionary* definition = SymbolDefinition::Load(kClassicFive, error);
    ASSERT_NE(definition, nullptr) << error;
    auto* records = dynamic_cast<engine::Array*>(definition->objectForKey("Symbols"));
    auto* symbol = new kestrane::SlotSymbol();
    symbol->LoadContent("/docs/M/", dynamic_cast<engine::Dictionary*>(records->objectAt(2)), {40.0f, 300.0f});
    EXPECT_EQ(symbol->getPackerId(), "symbols/Wild");
    // The folder part of the record's path, the "-ipad" tag and the extension are dropped, and the
    // machine folder is put in front.
    EXPECT_EQ(symbol->getTextureName(), "/docs/M/Symbols");  // from art/Symbols-ipad.png
    EXPECT_EQ(symbol->getWinAnim(), "anims/WildWin");
    EXPECT_EQ(symbol->getWinOuterAnim(), "anims/WildOutro");
    EXPECT_EQ(symbol->GetIconID(), 9);
    EXPECT_EQ(symbol->GetInitialPositionY(), 300.0f);
    // Moving the symbol does not change its initial position by itself; the reset then takes the
    // current centre, 120, as the new start.
    symbol->SetCenterY(120.0f);
    symbol->ResetInitialPositionY();
    EXPECT_EQ(symbol->GetInitialPositionY(), 120.0f);

    symbol->LoadContent("/docs/M/", dynamic_cast<engine::Dictionary*>(records->objectAt(4)), {0.0f, 0.0f});
    // The number before the underscore is the id. The same reading makes "40_a" a refused record
    // above, since 40 is beyond 31.
    EXPECT_EQ(symbol->GetIconID(), 12);  // "12_b"
    symbol->release();

    EXPECT_EQ(kestrane::SlotSymbol::ConvertToBasicEngineFormat(std::string("symbols/Cherry-hd.png")),
              "symbols/Cherry");
    // Tags are removed repeatedly, not just once: "a-hd-ipad.png" loses the extension, then
    // "-ipad", then "-hd".
    EXPECT_EQ(kestrane::SlotSymbol::ConvertToBasicEngineFormat(std::string("a-hd-ipad.png")), "a");
    EXPECT_EQ(SlotMachineUtils::GetInstance()->GetFreeSpinMultiplier(3), 15);
}

}  // namespace

namespace {

// The machine folder that assetgen makes from its fixture source reads and validates as a
// machine's own file, and its pay rows reach the pay table.
TEST_F(SymbolDefinitionTest, AGeneratedMachineFolderLoads) {
    // Both commands write into this one folder, the sheet first and then the machine. If either
    // fails, the test stops there and shows the tool's output, because a load error later would
    // hide the real cause.
    const std::string shared = documents_.file("pack");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"sheet", testing_support::assetgenFixture("Symbols.json"), "--out",
                                   shared},
          {"machine", testing_support::assetgenFixture("FruitMachine.json"), "--out", shared}}) {
        const auto result = testing_support::runAssetgen(command);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    std::string error;
    // The folder is given without a trailing slash, unlike the other tests, so Load has to accept
    // both forms.
    engine::Dictionary* definition = SymbolDefinition::Load(shared + "/FruitMachine", error);
    ASSERT_NE(definition, nullptr) << error;
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    ASSERT_TRUE(SymbolDefinition::SetPayTableData(definition, *utils));
    EXPECT_EQ(utils->GetPayTableValue(1, 1), 2);
    EXPECT_EQ(utils->GetPayTableValue(1, 2), 10);
    EXPECT_EQ(utils->GetPayTableValue(9, 2), 100);
    EXPECT_EQ(utils->GetPayTableValue(2, 2), 0);
}

}  // namespace
