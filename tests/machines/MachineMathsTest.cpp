// The machines' maths: the strips and pay tables the server hands out, their exact base figures
// against the python reference, the symbol rules the machines' code relies on, the sheets the
// return depends on, and seeded test-mode runs of the machines through their own spin road.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/machines/ExpandingWildsMachine.h"
#include "game/machines/MachineMaths.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/transformation/TransformationEvaluator.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "studio/slots/SymbolDefinition.h"
#include "studio/slots/TestModeReport.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/PythonReference.h"

namespace machines_test {
namespace {

using oxb::MachineMaths;

const std::string kPack = GLH_SERVED_PACK_DIR;
const std::string kSheets = std::string(GLH_SERVED_DATA_DIR) + "/sheets/";

Json::Value readJson(const std::string& path) {
    std::ifstream in(path);
    Json::Value value;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr)) << path;
    return value;
}

std::string definitionPath(const std::string& machine) {
    return kPack + "/" + machine + "/SymbolDefinition.json";
}

std::vector<std::vector<int>> stripsOf(const Json::Value& definition) {
    std::vector<std::vector<int>> strips;
    for (const Json::Value& reel : definition["Reels"]) {
        strips.emplace_back();
        for (const Json::Value& id : reel) strips.back().push_back(id.asInt());
    }
    return strips;
}

// The machine's pay table into the slot engine, as its reel display loads it.
void loadPayTable(const std::string& folder, int cols = MachineMaths::kReels,
                  int rows = MachineMaths::kRows) {
    kestrane::SlotEngineConstants::numCols = cols;
    kestrane::SlotEngineConstants::numRows = rows;
    std::string error;
    engine::Dictionary* definition = kestrane::SymbolDefinition::Load(folder, error);
    ASSERT_NE(definition, nullptr) << error;
    ASSERT_TRUE(
        kestrane::SymbolDefinition::SetPayTableData(definition, *kestrane::SlotMachineUtils::GetInstance()));
}

// The Transformation bonus: five or more of symbol 0, the prize steps of "TransformationBonus".
MachineMaths::HoldAndRespin transformationBonus() {
    MachineMaths::HoldAndRespin bonus;
    for (const Json::Value& row : readJson(kSheets + "TransformationBonus.json")) {
        bonus.multipliers.push_back(row["bonusMultiplierValue"].asInt());
    }
    return bonus;
}

// The reference's figures: the common ones under "", those of a line count under its number.
std::map<std::string, std::map<std::string, double>> referenceFigures(
    const std::vector<std::string>& arguments) {
    const testing_support::ReferenceResult run =
        testing_support::runPythonReference("machine_maths.py", arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::map<std::string, std::map<std::string, double>> figures;
    std::string section;
    for (const std::string& line : testing_support::outputLines(run.output)) {
        std::istringstream fields(line);
        std::string name;
        double value = 0;
        fields >> name >> value;
        if (name == "lines") {
            section = std::to_string(static_cast<int>(value));
        } else {
            figures[section][name] = value;
        }
    }
    return figures;
}

struct FiveReelMachine {
    const char* name;
    int type;
};
const FiveReelMachine kFiveReelMachines[] = {
    {"CREATION", 0}, {"COOLDOWN", 1}, {"THEBATTLE", 2},         {"RUVIROZUV", 3},
    {"ICEAGE", 4},   {"HARMONY", 5},  {"glh_mac_FireBonus", 3}, {"glh_mac_IceBonus", 4},
};

class MachineMathsTest : public ::testing::Test {
protected:
    slots_test::SlotStateGuard engineState_;
};

// Two symbols on short strips, worked out on paper. Reels 1, 3, 4 and 5 hold [1, 1, 2, 2], so each
// of their cells is symbol 1 with chance 1/2. Reel 2 holds [1, 1, 1, 2, 2, 2, 2, 9]: starts 4 to 7
// have the wild in the window and turn the column wild (chance 1/2); starts 0 to 3 show the rows
// (1,1,1,2), (1,1,2,2), (1,2,2,2), (2,2,2,2). So reel 2's cell counts for symbol 1 with chance
// 7/8, 6/8, 5/8 and 4/8 in rows 0 to 3. Symbol 1 pays 10, 20 and 40 for 3, 4 and 5; a line whose
// reel-2 chance is c pays 10 c/8 + 20 c/16 + 40 c/16 = 5c. Lines 1 to 4 pass rows 1, 2, 0, 3.
TEST_F(MachineMathsTest, TheEnumerationGivesTheReturnWorkedOutOnPaper) {
    std::int32_t pays[16] = {0, 0, 10, 20, 40};
    kestrane::SlotMachineUtils::GetInstance()->ResetPayTable();
    kestrane::SlotEngineConstants::numCols = 5;
    kestrane::SlotMachineUtils::GetInstance()->SetPaytableValueForId(pays, 1);
    const std::vector<int> plain = {1, 1, 2, 2};
    const std::vector<std::vector<int>> strips = {plain, {1, 1, 1, 2, 2, 2, 2, 9}, plain, plain, plain};
    const struct {
        int lines;
        double lineReturn;
    } cases[] = {
        {1, 5 * 0.75},                                          // row 1
        {2, (5 * 0.75 + 5 * 0.625) / 2},                        // rows 1, 2
        {4, (5 * 0.75 + 5 * 0.625 + 5 * 0.875 + 5 * 0.5) / 4},  // rows 1, 2, 0, 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const MachineMaths::Figures figures = MachineMaths::FiveReels(strips, 0, c.lines);
        EXPECT_NEAR(figures.lineReturn, c.lineReturn, 1e-12);
        EXPECT_EQ(figures.freeSpinChance, 0.0);
    }
}

// Four one-cell reels [0, 1, 1, 2] and two lines of two cells, {0, 1} and {2, 3}, that pay 10 when
// both show symbol 1: each line pays 10 / 4. Two or more bonus symbols (0, chance 1/4 a reel) start
// the respins, with prizes 1, 2 and 4 for 2, 3 and 4 held. From 3 held a respin ends at 4 (1/4) or
// 2; from 2 held it ends at 1 (9/16), goes on from 3 (6/16) or fills the grid (1/16): 28/16. Paid
// spins land 2, 3 and 4 with 54, 12 and 1 in 256.
TEST_F(MachineMathsTest, TheOneCellEnumerationGivesThePrizesWorkedOutOnPaper) {
    class PairEvaluator : public kestrane::SlotStateEvaluator {
    public:
        PairEvaluator() {
            const std::int32_t lines[] = {0, 1, 2, 3};
            SetLines(lines, 2, 2);
        }
        void CalculateNetWinningsAndMarkLinesForAnimation(int lines) override {
            for (int i = 0; i < lines; ++i) {
                if (grid[_lines[i][0]] == 1 && grid[_lines[i][1]] == 1)
                    currentResult->totalWin += 10 * betPerLine;
            }
        }
    };
    auto* evaluator = new PairEvaluator();
    const std::vector<int> strip = {0, 1, 1, 2};
    MachineMaths::HoldAndRespin bonus;
    bonus.minimum = 2;
    bonus.multipliers = {1, 2, 4};
    const MachineMaths::OneCellFigures figures =
        MachineMaths::OneCellReels({strip, strip, strip, strip}, *evaluator, 2, 2, bonus);
    evaluator->release();
    EXPECT_NEAR(figures.lineReturn, 2.5, 1e-12);
    EXPECT_NEAR(figures.bonusChance, 67.0 / 256, 1e-12);
    ASSERT_TRUE(figures.bonusPriced);
    EXPECT_NEAR(figures.prizeReturn, (54 * 1.75 + 12 * 2.5 + 1 * 4.0) / 256, 1e-12);
    EXPECT_NEAR(figures.expectedRespins, (54 * 1.375 + 12 * 1.0) / 256, 1e-12);

    // Strips that hold the bonus symbol unequally leave the respins unpriced.
    const MachineMaths::OneCellFigures unequal = MachineMaths::OneCellReels(
        {strip, strip, strip, {0, 0, 1, 2}}, *(evaluator = new PairEvaluator()), 2, 2, bonus);
    evaluator->release();
    EXPECT_FALSE(unequal.bonusPriced);
}

// One row per machine: the exact figures of the C++ enumeration over the game's evaluator against
// the python reference's closed forms, at the default line count of "betStructure" and at 30.
TEST_F(MachineMathsTest, ExactFiguresAgreeWithTheReference) {
    const int defaultLines = readJson(kSheets + "betStructure.json")[0]["defaultLines"].asInt();
    ASSERT_GT(defaultLines, 0);
    for (const FiveReelMachine& machine : kFiveReelMachines) {
        SCOPED_TRACE(machine.name);
        loadPayTable(kPack + "/" + machine.name);
        const auto strips = stripsOf(readJson(definitionPath(machine.name)));
        auto reference = referenceFigures({"reels5", definitionPath(machine.name),
                                           std::to_string(machine.type), std::to_string(defaultLines), "30"});
        for (int lines : {defaultLines, 30}) {
            SCOPED_TRACE(lines);
            const MachineMaths::Figures figures = MachineMaths::FiveReels(strips, machine.type, lines);
            const auto& common = reference[""];
            const auto& atLines = reference[std::to_string(lines)];
            EXPECT_NEAR(figures.lineReturn, atLines.at("line_return"), 1e-12);
            EXPECT_NEAR(figures.awardReturn, atLines.at("award_return"), 1e-12);
            EXPECT_NEAR(figures.ChainReturn(), atLines.at("chain_return"), 1e-12);
            EXPECT_NEAR(figures.freeSpinChance, common.at("freespin_chance"), 1e-12);
            EXPECT_NEAR(figures.expectedFreeSpins, common.at("expected_spins"), 1e-12);
            EXPECT_NEAR(figures.fireBonusChance, common.at("fire_chance"), 1e-12);
            EXPECT_NEAR(figures.iceBonusChance, common.at("ice_chance"), 1e-12);
            EXPECT_NEAR(figures.bonusChance, common.at("bonus_chance"), 1e-12);
            EXPECT_NEAR(figures.fireBonusSpins, common.at("fire_spins"), 1e-12);
            EXPECT_NEAR(figures.iceBonusSpins, common.at("ice_spins"), 1e-12);
            // A base game that alone pays back more than the band leaves no room for the features.
            EXPECT_LT(figures.ChainReturn(), 0.98);
            if (machine.type <= 1) {
                // The expanding-wilds machines' paid spins change nothing else: this is their return.
                EXPECT_GT(figures.ChainReturn(), 0.85);
            }
        }
        // Where the machine has the game, a bonus lands now and then, but not every few spins.
        if (machine.type >= 3 && std::string(machine.name).rfind("glh_mac_", 0) != 0) {
            EXPECT_GT(reference[""].at("bonus_chance"), 1.0 / 2000);
            EXPECT_LT(reference[""].at("bonus_chance"), 1.0 / 100);
        }
    }
}

// Transformation: sixteen one-cell reels scored by the machine's own evaluator, and its
// hold-and-respin bonus priced from the held count, against the reference.
TEST_F(MachineMathsTest, TransformationFiguresAgreeWithTheReference) {
    const std::string folder = kPack + "/TRANSFORMATION";
    loadPayTable(folder, 16, 1);
    auto* evaluator = new oxb::TransformationEvaluator();
    const MachineMaths::OneCellFigures figures =
        MachineMaths::OneCellReels(stripsOf(readJson(definitionPath("TRANSFORMATION"))), *evaluator,
                                   oxb::TransformationEvaluator::kCellsPerLine,
                                   oxb::TransformationEvaluator::kLineCount, transformationBonus());
    evaluator->release();
    auto reference = referenceFigures(
        {"transformation", definitionPath("TRANSFORMATION"), kSheets + "TransformationBonus.json", "40"});
    EXPECT_NEAR(figures.lineReturn, reference["40"].at("line_return"), 1e-12);
    EXPECT_NEAR(figures.bonusChance, reference[""].at("bonus_chance"), 1e-12);
    ASSERT_TRUE(figures.bonusPriced);
    EXPECT_NEAR(figures.prizeReturn, reference[""].at("prize_return"), 1e-12);
    EXPECT_NEAR(figures.expectedRespins, reference[""].at("expected_respins"), 1e-12);
    // The respins' own line wins come on top, and stay small: lines through held cells pay nothing.
    EXPECT_GT(figures.lineReturn + figures.prizeReturn, 0.80);
    EXPECT_LT(figures.lineReturn + figures.prizeReturn, 0.96);
}

// The returns table of assets/README.md is the one the served folders and the recorded long
// simulation give, and every lobby machine's total, with its bound, lies inside the 85-98% band.
TEST_F(MachineMathsTest, TheReturnsTableIsTheOneTheDataGives) {
    const std::string assets = GLH_ASSETS_DIR;
    const testing_support::ReferenceResult run = testing_support::runPythonReference(
        "machine_maths.py", {"table", kPack, kSheets + "TransformationBonus.json",
                             assets + "/machine-returns.json", "--check", assets + "/README.md"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The rules the machines' code relies on, as a table over the shipped strips and pay tables.
TEST_F(MachineMathsTest, StripsHoldOnlyTheSymbolsTheirMachineUses) {
    const std::set<int> plain = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char* name;
        std::set<int> wildReels;  // reel indices that may hold the wild
        std::set<int> extra;      // symbols beyond the plain ones and the wild
    } cases[] = {
        {"CREATION", {1}, {10}},           {"COOLDOWN", {1, 3}, {10}},
        {"THEBATTLE", {1, 3}, {10}},       {"RUVIROZUV", {1, 3}, {10, 16}},
        {"ICEAGE", {1, 3}, {10, 15, 16}},  {"HARMONY", {1, 3}, {10, 15, 16}},
        {"glh_mac_FireBonus", {1, 3}, {}}, {"glh_mac_IceBonus", {1, 3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json::Value definition = readJson(definitionPath(c.name));
        const auto strips = stripsOf(definition);
        ASSERT_EQ(strips.size(), 5u);
        std::set<int> seen;
        for (std::size_t reel = 0; reel < strips.size(); ++reel) {
            SCOPED_TRACE(reel);
            EXPECT_GE(strips[reel].size(), 24u);
            EXPECT_LE(strips[reel].size(), 128u);
            for (int id : strips[reel]) {
                seen.insert(id);
                if (id == 9) {
                    EXPECT_TRUE(c.wildReels.count(static_cast<int>(reel)))
                        << "a wild off the expanding reels";
                } else {
                    EXPECT_TRUE(plain.count(id) || c.extra.count(id)) << id;
                }
            }
        }
        // Every symbol the machine has is on some strip, the wild on each reel allowed it.
        for (int id : c.extra) EXPECT_TRUE(seen.count(id)) << id;
        for (int reel : c.wildReels) {
            const auto& strip = strips[static_cast<std::size_t>(reel)];
            EXPECT_NE(std::find(strip.begin(), strip.end(), 9), strip.end()) << reel;
        }
        // Pays are whole multiples of the line bet and rise with the run.
        for (const Json::Value& row : definition["PayTable"]) {
            int last = 0;
            for (const char* key : {"x3", "x4", "x5"}) {
                ASSERT_TRUE(row[key].isInt()) << row["id"].asInt() << " " << key;
                EXPECT_GT(row[key].asInt(), last);
                last = row[key].asInt();
            }
        }
    }

    // Transformation: sixteen one-cell strips, each with the bonus symbol and the symbols 1 to 8,
    // and four-of-a-kind pays for 1 to 10 (9 and 10 the low and high mixes).
    const Json::Value transformation = readJson(definitionPath("TRANSFORMATION"));
    const auto strips = stripsOf(transformation);
    ASSERT_EQ(strips.size(), 16u);
    for (const auto& strip : strips) {
        EXPECT_GE(strip.size(), 24u);
        EXPECT_LE(strip.size(), 128u);
        EXPECT_EQ(std::set<int>(strip.begin(), strip.end()), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    }
    std::set<int> paying;
    for (const Json::Value& row : transformation["PayTable"]) {
        EXPECT_GT(row["x4"].asInt(), 0);
        paying.insert(row["id"].asInt());
    }
    EXPECT_EQ(paying, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// The configuration sheets the return depends on.
TEST_F(MachineMathsTest, SheetsHoldTheRowsTheMachinesRead) {
    // The prize panel reads the id, the pay table the count: step id belongs to id + 4 symbols.
    const Json::Value bonus = readJson(kSheets + "TransformationBonus.json");
    ASSERT_EQ(bonus.size(), 12u);
    int last = 0;
    for (Json::ArrayIndex i = 0; i < bonus.size(); ++i) {
        EXPECT_EQ(bonus[i]["id"].asInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(bonus[i]["bonusSymbolCount"].asInt(), bonus[i]["id"].asInt() + 4);
        EXPECT_GT(bonus[i]["bonusMultiplierValue"].asInt(), last);
        last = bonus[i]["bonusMultiplierValue"].asInt();
    }
    const Json::Value money = readJson(kSheets + "InstantMoney.json");
    EXPECT_GE(money.size(), 12u);
    for (const Json::Value& row : money) EXPECT_GT(row["value"].asInt(), 0);

    // Rigged grids: one id per cell of the machine, each an id the machine's own strips hold, the
    // wild only where the machine's strips hold it.
    for (const Json::Value& row : readJson(kSheets + "superChargedReels.json")) {
        const std::string name = row["machineName"].asString();
        SCOPED_TRACE(name + " " + row["rigPosition"].asString());
        const auto strips = stripsOf(readJson(definitionPath(name)));
        ASSERT_FALSE(strips.empty());
        const std::size_t cols = strips.size();
        const std::size_t cells = cols == 16 ? 16 : 20;
        ASSERT_EQ(row["reelStrips"].size(), row["reelCount"].asUInt());
        for (const Json::Value& grid : row["reelStrips"]) {
            ASSERT_EQ(grid.size(), cells);
            for (Json::ArrayIndex i = 0; i < grid.size(); ++i) {
                const int id = std::stoi(grid[i].asString());
                const auto& strip = strips[cols == 16 ? i : i % cols];
                EXPECT_NE(std::find(strip.begin(), strip.end(), id), strip.end())
                    << "cell " << i << " holds " << id;
            }
        }
    }
}

// A machine class that also counts the paid spins that win anything.
template <typename Machine>
class Measured : public Machine {
public:
    using Machine::Machine;
    std::int64_t paidSpins = 0;
    std::int64_t paidHits = 0;
    int lines() const { return this->slotMachineDataManager->GetBetLines(); }
    void HandleTestSpinResult() override {
        Machine::HandleTestSpinResult();
        if (!this->isFreeSpinMode) {
            ++paidSpins;
            paidHits += this->lastSpinResult->totalWin > 0 ? 1 : 0;
        }
    }
};

struct TestRun {
    std::string csv;
    kestrane::TestModeReport report;
    std::int64_t spins = 0;
    std::int64_t hits = 0;
};

using Report = kestrane::TestModeReport;

class MachineMathsSimulation : public ServedMachineTest {
protected:
    // The sheets the server hands out (bets, prize steps) as the game's data.
    void SetUp() override {
        ServedMachineTest::SetUp();
        useServedSheets();
    }

    template <typename Machine = oxb::ExpandingWildsMachine>
    TestRun run(const std::string& name, oxb::GameUtils::machineTypes type, std::int64_t spins,
                std::uint32_t seed, int lines = 30) {
        oxb::GameUtils::GetInstance()->setCurrentMachineType(type);
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        auto* machine = new Measured<Machine>(name);
        machine->RequestTestMode(true);
        machine->testSpinTotal = spins;
        push(machine);
        // Up to a thousand paid spins a frame, and a frame for each free spin played at a thousand.
        for (int frame = 0; machine->testSpinsRemaining > 0 && frame < spins; ++frame) frames(1);
        EXPECT_EQ(machine->testSpinsRemaining, 0);
        EXPECT_EQ(machine->lines(), lines);
        TestRun out;
        out.spins = machine->paidSpins;
        out.hits = machine->paidHits;
        out.csv = readText(documents_.file(name + ".csv"));
        stack()->RemoveAllScreens();
        EXPECT_TRUE(out.report.Parse(out.csv));
        return out;
    }
};

// A served machine of the long simulations, one test each so that a parallel run spreads them.
struct SimulatedMachine {
    const char* name;
    oxb::GameUtils::machineTypes type;
};
// Its name, in the test's name and where a failure prints the parameter.
void PrintTo(const SimulatedMachine& machine, std::ostream* out) {
    *out << machine.name;
}
std::string nameOf(const testing::TestParamInfo<SimulatedMachine>& info) {
    return info.param.name;
}

class ExpandingWildsSimulation : public MachineMathsSimulation,
                                 public testing::WithParamInterface<SimulatedMachine> {};
class ColdWildsSimulation : public MachineMathsSimulation,
                            public testing::WithParamInterface<SimulatedMachine> {};

// The expanding-wilds machines: a fixed seed's run, long enough for a 3-sigma half-width of at most
// 2 points, against the exact figures; its paid spins change nothing but free spins, so the exact
// chain return is its whole return.
TEST_P(ExpandingWildsSimulation, TheMachineReturnsWhatItsStripsPromise) {
    const SimulatedMachine& c = GetParam();
    constexpr std::int64_t kSpins = 240000;
    loadPayTable(documents_.file(c.name));
    const MachineMaths::Figures exact =
        MachineMaths::FiveReels(stripsOf(readJson(definitionPath(c.name))), c.type, 30);
    const TestRun sim = run(c.name, c.type, kSpins, 20261227);
    ASSERT_EQ(sim.report.Rows().size(), static_cast<std::size_t>(kSpins / 1000));
    ASSERT_EQ(sim.spins, kSpins);

    const double freeSpinsPerSpin = exact.expectedFreeSpins / (1.0 - exact.expectedFreeSpins);
    const Report::Share total = sim.report.ShareOf({{Report::CoinsWon, 1}});
    EXPECT_LE(3 * total.error, 0.02);
    EXPECT_GE(total.value - 3 * total.error, 0.85);
    EXPECT_LE(total.value + 3 * total.error, 0.98);
    EXPECT_NEAR(total.value, exact.ChainReturn(), 4 * total.error);
    // The CSV's base return leaves out the free spins' own free-spin pay twice.
    const Report::Share base = sim.report.ShareOf({{Report::CoinsWon, 1},
                                                   {Report::FreespinPayout, -1},
                                                   {Report::FreeSpinBonus, -1},
                                                   {Report::BonusGamePayout, -1}});
    EXPECT_NEAR(base.value, exact.lineReturn - exact.awardReturn * freeSpinsPerSpin, 4 * base.error);
    const Report::Share award = sim.report.ShareOf({{Report::FreeSpinBonus, 1}});
    EXPECT_NEAR(award.value, exact.awardReturn / (1.0 - exact.expectedFreeSpins), 4 * award.error);
    const Report::Share freeSpins = sim.report.ShareOf({{Report::FreespinsWon, 1}}, true);
    EXPECT_NEAR(freeSpins.value, freeSpinsPerSpin, 4 * freeSpins.error);
    EXPECT_EQ(sim.report.Rows().back()[Report::BonusGamesWon], 0);
    const double hitFrequency = static_cast<double>(sim.hits) / static_cast<double>(sim.spins);
    EXPECT_GT(hitFrequency, 0.20);
    EXPECT_LT(hitFrequency, 0.45);
    std::printf("%s: RTP %.4f +- %.4f (exact %.4f), base %.4f +- %.4f (exact line %.4f), hit %.4f\n", c.name,
                total.value, 3 * total.error, exact.ChainReturn(), base.value, 3 * base.error,
                exact.lineReturn, hitFrequency);
}

INSTANTIATE_TEST_SUITE_P(Served, ExpandingWildsSimulation,
                         testing::Values(SimulatedMachine{"CREATION", oxb::GameUtils::TypeCreation},
                                         SimulatedMachine{"COOLDOWN", oxb::GameUtils::TypeCooldown}),
                         nameOf);

// The cold-wilds machines: birds and held wilds add to their paid spins' line return, so only the
// run tells the whole return. Bonus games count with their simulated sessions (assets/README.md).
TEST_P(ColdWildsSimulation, TheMachineReturnsWithinItsBand) {
    const SimulatedMachine& c = GetParam();
    constexpr std::int64_t kSpins = 240000;
    loadPayTable(kPack + "/" + c.name);
    const MachineMaths::Figures exact =
        MachineMaths::FiveReels(stripsOf(readJson(definitionPath(c.name))), c.type, 30);
    const TestRun sim = run<oxb::ZivaDurudMachine>(c.name, c.type, kSpins, 20261227);
    const Report::Share total = sim.report.ShareOf({{Report::CoinsWon, 1}});
    const Report::Share base = sim.report.ShareOf({{Report::CoinsWon, 1},
                                                   {Report::FreespinPayout, -1},
                                                   {Report::FreeSpinBonus, -1},
                                                   {Report::BonusGamePayout, -1}});
    const Report::Share free = sim.report.ShareOf({{Report::FreespinPayout, 1}});
    const Report::Share games = sim.report.ShareOf({{Report::BonusGamesWon, 1}}, true);
    const double hitFrequency = static_cast<double>(sim.hits) / static_cast<double>(sim.spins);
    ASSERT_EQ(sim.spins, kSpins);
    EXPECT_LE(3 * total.error, 0.02);
    EXPECT_GE(total.value - 3 * total.error, 0.85);
    EXPECT_LE(total.value + 3 * total.error, 0.98);
    // The birds turn losing spins into wins, so paid spins pay more than their drawn lines.
    EXPECT_GT(base.value - 4 * base.error, exact.lineReturn);
    // A bird's wild starts no bonus, and a held reel hides its bonus symbols, both rarely.
    EXPECT_NEAR(games.value, exact.bonusChance, 4 * games.error + 1e-9);
    EXPECT_GT(hitFrequency, 0.20);
    EXPECT_LT(hitFrequency, 0.45);
    std::printf(
        "%s: RTP %.4f +- %.4f, base %.4f +- %.4f (exact line %.4f), free %.4f, games %.5f (exact %.5f), hit "
        "%.4f\n",
        c.name, total.value, 3 * total.error, base.value, 3 * base.error, exact.lineReturn, free.value,
        games.value, exact.bonusChance, hitFrequency);
}

INSTANTIATE_TEST_SUITE_P(Served, ColdWildsSimulation,
                         testing::Values(SimulatedMachine{"THEBATTLE", oxb::GameUtils::TypeTheBattle},
                                         SimulatedMachine{"RUVIROZUV", oxb::GameUtils::TypeRuvirozuv},
                                         SimulatedMachine{"ICEAGE", oxb::GameUtils::TypeIceAge},
                                         SimulatedMachine{"HARMONY", oxb::GameUtils::TypeHarmony}),
                         nameOf);

// Transformation: its paid spins pay lines, and in the CSV its prizes join them in the base return;
// the respins are its free spins.
TEST_F(MachineMathsSimulation, TransformationReturnsWhatItsStripsAndPrizesPromise) {
    loadPayTable(kPack + "/TRANSFORMATION", 16, 1);
    auto* evaluator = new oxb::TransformationEvaluator();
    const MachineMaths::OneCellFigures exact =
        MachineMaths::OneCellReels(stripsOf(readJson(definitionPath("TRANSFORMATION"))), *evaluator,
                                   oxb::TransformationEvaluator::kCellsPerLine,
                                   oxb::TransformationEvaluator::kLineCount, transformationBonus());
    evaluator->release();
    // Its prizes are rarer and larger than line wins: more spins for the same bound.
    constexpr std::int64_t kSpins = 320000;
    const TestRun sim = run<oxb::TransformationMachine>("TRANSFORMATION", oxb::GameUtils::TypeTransformation,
                                                        kSpins, 20261227, 40);
    ASSERT_EQ(sim.spins, kSpins);
    const Report::Share total = sim.report.ShareOf({{Report::CoinsWon, 1}});
    const Report::Share base = sim.report.ShareOf({{Report::CoinsWon, 1},
                                                   {Report::FreespinPayout, -1},
                                                   {Report::FreeSpinBonus, -1},
                                                   {Report::BonusGamePayout, -1}});
    const Report::Share respins = sim.report.ShareOf({{Report::FreespinsWon, 1}}, true);
    const double hitFrequency = static_cast<double>(sim.hits) / static_cast<double>(sim.spins);
    EXPECT_LE(3 * total.error, 0.02);
    EXPECT_GE(total.value - 3 * total.error, 0.85);
    EXPECT_LE(total.value + 3 * total.error, 0.98);
    EXPECT_NEAR(base.value, exact.lineReturn + exact.prizeReturn, 4 * base.error);
    EXPECT_NEAR(respins.value, exact.expectedRespins, 4 * respins.error);
    EXPECT_GT(hitFrequency, 0.10);
    std::printf(
        "TRANSFORMATION: RTP %.4f +- %.4f, base %.4f +- %.4f (exact lines + prizes %.4f), respins %.5f "
        "(exact "
        "%.5f), hit %.4f\n",
        total.value, 3 * total.error, base.value, 3 * base.error, exact.lineReturn + exact.prizeReturn,
        respins.value, exact.expectedRespins, hitFrequency);
}

// The same seed gives the same CSV, row for row; another seed another one, within the bound.
TEST_F(MachineMathsSimulation, ASeedGivesItsOwnRun) {
    constexpr std::int64_t kSpins = 20000;
    const TestRun first = run("CREATION", oxb::GameUtils::TypeCreation, kSpins, 7);
    const TestRun again = run("CREATION", oxb::GameUtils::TypeCreation, kSpins, 7);
    const TestRun other = run("CREATION", oxb::GameUtils::TypeCreation, kSpins, 8);
    EXPECT_EQ(first.csv, again.csv);
    EXPECT_NE(first.csv, other.csv);
    const Report::Share a = first.report.ShareOf({{Report::CoinsWon, 1}});
    const Report::Share b = other.report.ShareOf({{Report::CoinsWon, 1}});
    EXPECT_NEAR(a.value, b.value, 4 * std::hypot(a.error, b.error));
}

}  // namespace
}  // namespace machines_test
