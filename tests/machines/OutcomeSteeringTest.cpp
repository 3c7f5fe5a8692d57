// Outcome steering of the game's base machine on the machine fixture: the new-player assist, the
// cheat grids, the gate that keeps steering modes from starting in play, the steering a test forces
// open (rigged grids from the sheet's row, the count of steered spins and the end), and the on-loss
// check.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/platform/Random.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SpinRecordStore.h"
#include "tests/machines/GameMachineTestSupport.h"

namespace machines_test {
namespace {

using oxb::GameUtils;
using Records = kestrane::SpinRecordStore;

// The base machine with the assist's rigged grids counted.
class SteeringMachine : public TestMachine {
public:
    using TestMachine::TestMachine;
    void GenerateRiggedReels() override {
        ++riggedCalls;
        TestMachine::GenerateRiggedReels();
        riggedGrids.push_back(grid());
    }
    std::vector<int> grid() const {
        std::vector<int> cells;
        for (const engine::Object* cell : *spinResultGrid) {
            cells.push_back(static_cast<const lumora::BoxedNumber<int>*>(cell)->getValue());
        }
        return cells;
    }
    void setGrid(const std::vector<int>& cells) {
        spinResultGrid->removeAllObjects();
        for (int id : cells) {
            spinResultGrid->addObject(lumora::BoxedNumber<int>::numberWithValue(id));
        }
    }
    int riggedCalls = 0;
    std::vector<std::vector<int>> riggedGrids;
};

std::vector<int> filled(int id, int cells = 20) {
    return std::vector<int>(static_cast<std::size_t>(cells), id);
}

// A grid of 20 ids as the sheet writes it.
std::string idsText(const std::vector<std::string>& ids) {
    std::string text = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        text += (i ? ",\"" : "\"") + ids[i] + "\"";
    }
    return text + "]";
}

std::vector<std::string> idTexts(const std::vector<int>& ids) {
    std::vector<std::string> texts;
    for (int id : ids) {
        texts.push_back(std::to_string(id));
    }
    return texts;
}

class OutcomeSteeringTest : public GameMachineTest {
protected:
    void TearDown() override {
        GameUtils::GetInstance()->setCurrentMachineType(GameUtils::TypeCreation);
        GameUtils::GetInstance()->setActiveRigType(GameUtils::RigNone);
        GameMachineTest::TearDown();
    }
    SteeringMachine* loadSteering() {
        auto* machine = push(new SteeringMachine("Game"));
        frames(1);
        machine->skipLevelUpPopup = true;
        return machine;
    }
    // The content fixture's sheets with these "superChargedReels" rows (a JSON array).
    static void setRigRows(const std::string& rows) {
        engine::Dictionary* content =
            testing_support::parseObject(readText(fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json"));
        content->setObject(lumora::LMRJSONParser::ParseData(rows), "superChargedReels");
        kestrane::KEGameDataManager::GetInstance()->setGameData(content);
    }
    static std::string row(int position, int numSpins, int frequency, int rigActive, int reelCount,
                           const std::string& strips = "[]", int targetRTP = 1000000) {
        return "{\"machineName\":\"Game\",\"rigPosition\":" + std::to_string(position) +
               ",\"targetRTP\":" + std::to_string(targetRTP) + ",\"numSpins\":" + std::to_string(numSpins) +
               ",\"frequency\":" + std::to_string(frequency) + ",\"rigActive\":" + std::to_string(rigActive) +
               ",\"reelCount\":" + std::to_string(reelCount) + ",\"reelStrips\":" + strips + "}";
    }
    // One paid spin, stopped at once, played to its end.
    static void playSpin(SteeringMachine* machine, const char* window = "loss") {
        script({{window}});
        machine->SpinButtonAction();
        machine->SpinButtonAction();
        ASSERT_TRUE(runUntilIdle(machine));
    }
    static std::int64_t record(const char* key) {
        Records store;
        return store.Get(key);
    }
};

TEST_F(OutcomeSteeringTest, TheNewPlayerAssistRewritesTheSecondReelOnItsSpinsWhileThePlayerIsBehind) {
    SteeringMachine* machine = loadSteering();
    struct Case {
        const char* what;
        GameUtils::machineTypes type;
        long long totalSpin;
        std::int64_t won;
        std::int64_t spent;
        bool rewritten;
    };
    const std::vector<Case> cases = {
        {"sixth paid spin, behind", GameUtils::TypeCreation, 6, 100, 1000, true},
        {"24th paid spin", GameUtils::TypeCreation, 24, 100, 1000, true},
        {"just below 1.2", GameUtils::TypeCreation, 12, 1199, 1000, true},
        {"exactly 1.2", GameUtils::TypeCreation, 12, 1200, 1000, false},
        {"won 1.3 times", GameUtils::TypeCreation, 6, 1300, 1000, false},
        {"seventh spin", GameUtils::TypeCreation, 7, 100, 1000, false},
        {"30th spin", GameUtils::TypeCreation, 30, 100, 1000, false},
        {"nothing spent", GameUtils::TypeCreation, 6, 0, 0, false},
        {"COOLDOWN", GameUtils::TypeCooldown, 6, 100, 1000, false},
        {"TRANSFORMATION", GameUtils::TypeTransformation, 6, 100, 1000, false},
    };
    const std::int64_t bet = machine->data()->GetTotalBet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameUtils::GetInstance()->setCurrentMachineType(c.type);
        user_->setTotalSpin(c.totalSpin);
        machine->coinsWon = c.won;
        machine->coinsSpent = c.spent;
        machine->setGrid(filled(6));
        machine->PostSpinGeneration();
        const std::vector<int> cells = machine->grid();
        bool changed = false;
        for (int cell = 0; cell < 20; ++cell) {
            EXPECT_TRUE(cell % 5 == 1 || cells[static_cast<std::size_t>(cell)] == 6) << cell;
            changed = changed || cells[static_cast<std::size_t>(cell)] != 6;
        }
        EXPECT_EQ(changed, c.rewritten);
        // Every pass adds the bet to the lifetime record, assisted or not.
        EXPECT_EQ(machine->coinsSpent, c.spent + bet);
        EXPECT_EQ(lumora::LMRUserDefaults::standardUserDefaults()->getLong("CoinsSpent"), c.spent + bet);
    }

    // The offset comes from the rand-style stream: each of the four gives its own column.
    GameUtils::GetInstance()->setCurrentMachineType(GameUtils::TypeCreation);
    const std::vector<std::vector<int>> columns = {{8, 3, 7, 9}, {3, 7, 9, 8}, {7, 9, 8, 3}, {9, 8, 3, 7}};
    std::vector<bool> seen(4, false);
    for (std::uint32_t seed = 1; seed < 200 && (!seen[0] || !seen[1] || !seen[2] || !seen[3]); ++seed) {
        engine::Random::RandR mirror;
        mirror.seed(seed);
        const int offset = mirror.next() % 4;
        if (seen[static_cast<std::size_t>(offset)]) {
            continue;
        }
        seen[static_cast<std::size_t>(offset)] = true;
        SCOPED_TRACE(offset);
        engine::Random::rand().seed(seed);
        user_->setTotalSpin(18);
        machine->coinsWon = 0;
        machine->coinsSpent = 1000;
        machine->setGrid(filled(6));
        machine->PostSpinGeneration();
        const std::vector<int> cells = machine->grid();
        EXPECT_EQ((std::vector<int>{cells[1], cells[6], cells[11], cells[16]}),
                  columns[static_cast<std::size_t>(offset)]);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);

    // A taller grid would read past the seven ids: it is never assisted.
    kestrane::SlotEngineConstants::numRows = 5;
    machine->setGrid(filled(6, 25));
    machine->coinsSpent = 1000;
    machine->PostSpinGeneration();
    EXPECT_EQ(machine->grid(), filled(6, 25));
    kestrane::SlotEngineConstants::numRows = 4;
    // Test mode neither assists nor counts.
    machine->isTestMode = true;
    machine->coinsSpent = 1000;
    machine->setGrid(filled(6));
    machine->PostSpinGeneration();
    EXPECT_EQ(machine->grid(), filled(6));
    EXPECT_EQ(machine->coinsSpent, 1000);
    machine->isTestMode = false;
}

// The assisted second reel (8, 3, 7, 9 in some rotation) is no window of its strip, which holds
// no 3: the reels still show exactly it once they rest.
TEST_F(OutcomeSteeringTest, TheReelsShowTheAssistedSecondReel) {
    SteeringMachine* machine = loadSteering();
    user_->setTotalSpin(5);  // the next paid spin is the sixth
    machine->coinsWon = 0;
    machine->coinsSpent = 1000;
    script({{"loss"}});
    machine->SpinButtonAction();
    const std::vector<int> assisted = machine->grid();
    const std::vector<int> column = {assisted[1], assisted[6], assisted[11], assisted[16]};
    const std::vector<std::vector<int>> rotations = {{8, 3, 7, 9}, {3, 7, 9, 8}, {7, 9, 8, 3}, {9, 8, 3, 7}};
    ASSERT_NE(std::find(rotations.begin(), rotations.end(), column), rotations.end())
        << testing::PrintToString(column);
    for (int i = 0; i < 3000 && !machine->getReelStripSimulator()->getIsSettled(); ++i) {
        frames(1);
    }
    readBack();
    for (int row = 0; row < 4; ++row) {
        const int cell = row * 5 + 1;
        const std::string key =
            machine->reels()->GetSymbolKeyForReel(1, assisted[static_cast<std::size_t>(cell)], 0);
        const auto look = symbolLooks().find(key);
        ASSERT_NE(look, symbolLooks().end()) << key;
        const engine::Point at = machine->reels()->GetPositionOfSymbol(cell);
        const testing_support::Rgba pixel = designPixel(at.x, at.y);
        EXPECT_TRUE(testing_support::rgbNear(pixel, look->second[0], look->second[1], look->second[2], 8))
            << "row " << row << " key " << key << " shows " << testing_support::describe(pixel);
    }
}

// Five known strips: each cheat starts its reels at the first place of its symbol, the last place
// when the strip has none, and a place near the end goes on at the strip's start.
TEST_F(OutcomeSteeringTest, EachCheatForcesItsGridOnlyInItsMachinesAndIsClearedEveryTime) {
    SteeringMachine* machine = loadSteering();
    const std::vector<std::vector<int>> strips = {
        {1, 2, 3, 16, 15, 0},     // fire bonus at 3, ice bonus at 4, 0 at 5
        {5, 9, 6, 16, 7, 15, 0},  // wild at 1
        {3, 3, 16, 0, 15},        // fire bonus at 2, wrapping
        {8, 7, 15, 16, 0, 9},     // wild in the last place
        {16, 15, 4, 4, 2},        // no 0: its last place
    };
    for (int reel = 0; reel < 5; ++reel) {
        auto* strip = engine::Array::create();
        for (int id : strips[static_cast<std::size_t>(reel)]) {
            strip->addObject(engine::String::create(std::to_string(id)));
        }
        machine->data()->ReplaceReelValues(reel, strip);
    }
    using Columns = std::vector<std::vector<int>>;  // per reel, top row first; empty: untouched
    const Columns fire = {{}, {9, 6, 16, 7}, {}, {}, {}};
    const Columns ice = {{}, {}, {}, {9, 8, 7, 15}, {}};
    const Columns both = {{}, {9, 6, 16, 7}, {}, {9, 8, 7, 15}, {}};
    const Columns fireBonus = {{16, 15, 0, 1}, {16, 7, 15, 0}, {16, 0, 15, 3}, {16, 0, 9, 8}, {16, 15, 4, 4}};
    const Columns iceBonus = {{15, 0, 1, 2}, {15, 0, 5, 9}, {15, 3, 3, 16}, {15, 16, 0, 9}, {15, 4, 4, 2}};
    const Columns zeros = {{0, 1, 2, 3}, {0, 5, 9, 6}, {0, 15, 3, 3}, {0, 9, 8, 7}, {2, 16, 15, 4}};
    const Columns none = {{}, {}, {}, {}, {}};
    struct Case {
        GameUtils::cheatTypes cheat;
        GameUtils::machineTypes type;
        Columns columns;
        int freeSpinCells;  // leading cells that become the free-spin symbol
    };
    const std::vector<Case> cases = {
        {GameUtils::CheatFireWild, GameUtils::TypeCreation, fire, 0},
        {GameUtils::CheatFireWild, GameUtils::TypeTransformation, fire, 0},
        {GameUtils::CheatIceWild, GameUtils::TypeCreation, none, 0},
        {GameUtils::CheatIceWild, GameUtils::TypeCooldown, ice, 0},
        {GameUtils::CheatBothWilds, GameUtils::TypeCreation, none, 0},
        {GameUtils::CheatBothWilds, GameUtils::TypeCooldown, both, 0},
        {GameUtils::CheatFireBonus, GameUtils::TypeTheBattle, none, 0},
        {GameUtils::CheatFireBonus, GameUtils::TypeRuvirozuv, fireBonus, 0},
        {GameUtils::CheatIceBonus, GameUtils::TypeCooldown, none, 0},
        {GameUtils::CheatIceBonus, GameUtils::TypeRuvirozuv, none, 0},
        {GameUtils::CheatIceBonus, GameUtils::TypeIceAge, iceBonus, 0},
        {GameUtils::CheatScatterBonus, GameUtils::TypeHarmony, none, 0},
        {GameUtils::CheatScatterBonus, GameUtils::TypeTransformation, none, 4},
        {GameUtils::CheatJackpotWin, GameUtils::TypeIceAge, none, 0},
        {GameUtils::CheatJackpotWin, GameUtils::TypeRuvirozuv, zeros, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cheat " << c.cheat << " in type " << c.type);
        GameUtils::GetInstance()->setCurrentMachineType(c.type);
        GameUtils::GetInstance()->setCurrentCheatType(c.cheat);
        machine->setGrid(filled(11));
        machine->HandleCheats();
        std::vector<int> expected = filled(11);
        for (int reel = 0; reel < 5; ++reel) {
            const std::vector<int>& column = c.columns[static_cast<std::size_t>(reel)];
            for (std::size_t row = 0; row < column.size(); ++row) {
                expected[row * 5 + static_cast<std::size_t>(reel)] = column[row];
            }
        }
        for (int cell = 0; cell < c.freeSpinCells; ++cell) {
            expected[static_cast<std::size_t>(cell)] = 10;
        }
        EXPECT_EQ(machine->grid(), expected);
        EXPECT_EQ(GameUtils::GetInstance()->getCurrentCheatType(), GameUtils::CheatNone);
    }
}

// Which result steps start a steering: (mode word, active mode, a row?) as the lobby, the
// tutorial, the purchase step or a test leave them. In play every path that sets a mode writes
// the word first, so only a test reaches the rows that start it.
TEST_F(OutcomeSteeringTest, TheResultStepStartsASteeringOnlyWithoutAModeWordAndWithAnActiveMode) {
    setRigRows("[" + row(0, 30, 3, 1, 0) + "," + row(1, 10, 5, 1, 0) + "," + row(3, 12, 2, 0, 0) + "]");
    struct Case {
        const char* word;
        GameUtils::riggingType active;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"", GameUtils::RigNone, false},
        {"firstUser", GameUtils::RigFirstUser, false},
        {"onPurchase", GameUtils::RigOnPurchase, false},
        {"onLoss", GameUtils::RigOnLoss, false},
        {"", GameUtils::RigOnLoss, false},    // no row for position 2
        {"", GameUtils::RigOnReturn, false},  // its row is inactive
        {"", GameUtils::RigFirstUser, true},  // only a test leaves these two
        {"null", GameUtils::RigOnPurchase, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.word << "' with mode " << c.active);
        testing_support::ScreenStackScope::reset();
        SteeringMachine* machine = loadSteering();
        user_->setRigModeActive(c.word);
        user_->setRiggedSpinsLeft(4);
        GameUtils::GetInstance()->setActiveRigType(c.active);
        lumora::LMRUserDefaults::standardUserDefaults()->setString("2", Records::kSpinCount);
        playSpin(machine);
        EXPECT_EQ(machine->isRigRunning, c.starts);
        EXPECT_EQ(machine->isRigActive, c.starts);
        EXPECT_EQ(user_->getRigModeActive(), c.word);
        if (c.starts) {
            const int numSpins = c.active == GameUtils::RigFirstUser ? 30 : 10;
            EXPECT_EQ(machine->rigNumSpins, numSpins);
            EXPECT_EQ(machine->rigSpinLimit, numSpins);
            EXPECT_EQ(record(Records::kSpinCount), numSpins - 4);
            // A running steering counts its spins left at every result.
            playSpin(machine);
            EXPECT_EQ(user_->getRiggedSpinsLeft(), numSpins - record(Records::kSpinCount));
            EXPECT_EQ(record(Records::kSpinCount), numSpins - 4 + 1);
        } else {
            EXPECT_EQ(record(Records::kSpinCount), 2);
            EXPECT_EQ(user_->getRiggedSpinsLeft(), 4);
        }
        EXPECT_EQ(machine->riggedCalls, 0);
    }
}

// A steering a test opens: 7 spins left of 20, every second counted spin rigged from the row's
// three grids (the third of 17 ids keeps the default ids 5, 1, 2 in its last cells), and the
// steering ends once the count reaches 20.
TEST_F(OutcomeSteeringTest, AForcedSteeringRigsOnItsPeriodFromTheRowsGridsAndEndsAtItsCount) {
    const std::vector<int> gridA = {0, 1, 2, 3, 4, 6, 7, 8, 0, 1, 2, 3, 4, 6, 7, 8, 0, 1, 2, 3};
    const std::vector<int> gridB = {8, 7, 6, 4, 3, 2, 1, 0, 8, 7, 6, 4, 3, 2, 1, 0, 8, 7, 6, 4};
    const std::vector<int> gridC = {3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 6, 6, 6, 6, 6, 7, 7};
    setRigRows("[" +
               row(0, 20, 2, 1, 3,
                   "[" + idsText(idTexts(gridA)) + "," + idsText(idTexts(gridB)) + "," +
                       idsText(idTexts(gridC)) + "]") +
               "]");
    std::vector<int> paddedC = gridC;
    paddedC.insert(paddedC.end(), {5, 1, 2});
    SteeringMachine* machine = loadSteering();
    user_->setRigModeActive("");
    user_->setRiggedSpinsLeft(7);
    GameUtils::GetInstance()->setActiveRigType(GameUtils::RigFirstUser);
    machine->StartRig();
    EXPECT_TRUE(machine->isRigRunning);
    EXPECT_EQ(record(Records::kSpinCount), 13);
    EXPECT_EQ(machine->rigSpinLimit, 20);
    EXPECT_EQ(machine->rigFrequency, 2);

    // Counted spins 13 to 19 are played; the assist rigs those whose count before it is even.
    int rigged = 0;
    for (int counted = 13; counted < 20; ++counted) {
        SCOPED_TRACE(counted);
        const int before = machine->riggedCalls;
        playSpin(machine);
        const bool rigs = counted % 2 == 0;
        EXPECT_EQ(machine->riggedCalls - before, rigs ? 1 : 0);
        if (rigs) {
            const std::vector<int>& grid = machine->riggedGrids.back();
            EXPECT_TRUE(grid == gridA || grid == gridB || grid == paddedC) << testing::PrintToString(grid);
            ++rigged;
        }
        if (counted < 19) {
            EXPECT_TRUE(machine->isRigRunning);
            EXPECT_EQ(user_->getRiggedSpinsLeft(), 20 - (counted + 1));
        }
    }
    EXPECT_EQ(rigged, 3);
    // The spin whose check counted the twentieth ended the steering.
    EXPECT_FALSE(machine->isRigRunning);
    EXPECT_EQ(user_->getRigModeActive(), "");
    EXPECT_EQ(GameUtils::GetInstance()->getActiveRigType(), GameUtils::RigNone);
    EXPECT_EQ(record(Records::kSpinCount), 0);
    EXPECT_EQ(record(Records::kCoinsSpent), 0);
    EXPECT_EQ(record(Records::kCoinsWon), 0);
    // The engine's assist stays on (it stops at its own count); with no mode its rigs keep the
    // drawn grid.
    const int before = machine->riggedCalls;
    playSpin(machine);
    EXPECT_EQ(machine->riggedCalls, before + 1);
    EXPECT_EQ(machine->riggedGrids.back(), machine->grid());

    // The grid is the rand-style stream's pick of the three.
    for (std::uint32_t seed : {3u, 4u, 5u, 6u, 7u}) {
        engine::Random::RandR mirror;
        mirror.seed(seed);
        const std::vector<int>* expected[] = {&gridA, &gridB, &paddedC};
        const std::vector<int>& pick = *expected[mirror.next() % 3];
        GameUtils::GetInstance()->setActiveRigType(GameUtils::RigFirstUser);
        engine::Random::rand().seed(seed);
        machine->setGrid(filled(11));
        machine->GenerateRiggedReels();
        EXPECT_EQ(machine->grid(), pick) << seed;
    }
}

TEST_F(OutcomeSteeringTest, RiggedGridsBeyondTheTableOrWithIdsThatAreNoSymbolsAreBoundedOrRefused) {
    SteeringMachine* machine = loadSteering();
    GameUtils::GetInstance()->setActiveRigType(GameUtils::RigOnPurchase);
    auto grids = [](int count, int first) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) {
            text += (i ? "," : "") + idsText(idTexts(filled(first + i)));
        }
        return text + "]";
    };
    struct Case {
        const char* what;
        std::string rows;
        int cells;  // of the machine's grid
        // The seed's pick among the grids, or -1 when the drawn grid stays.
        int choices;
        std::vector<int> expected;  // when the drawn grid does not stay: for pick 0
    };
    std::vector<int> longRow = filled(2);
    const std::vector<std::string> twentyFive(25, "3");
    std::vector<int> tall = filled(2);
    tall.insert(tall.end(), 5, 11);
    const std::vector<Case> cases = {
        {"reelCount 12 counts as 10", "[" + row(1, 5, 1, 1, 12, grids(12, 0)) + "]", 20, 10, {}},
        {"reelCount 5 with two grids", "[" + row(1, 5, 1, 1, 5, grids(2, 0)) + "]", 20, 2, {}},
        {"ids past the 20th", "[" + row(1, 5, 1, 1, 1, "[" + idsText(twentyFive) + "]") + "]", 20, 1,
         filled(3)},
        {"id 32", "[" + row(1, 5, 1, 1, 1, "[" + idsText({"1", "32"}) + "]") + "]", 20, -1, {}},
        {"id -1", "[" + row(1, 5, 1, 1, 1, "[" + idsText({"-1"}) + "]") + "]", 20, -1, {}},
        {"id 3.5", "[" + row(1, 5, 1, 1, 1, "[" + idsText({"3.5"}) + "]") + "]", 20, -1, {}},
        {"id x", "[" + row(1, 5, 1, 1, 1, "[" + idsText({"x"}) + "]") + "]", 20, -1, {}},
        {"25 cells", "[" + row(1, 5, 1, 1, 1, grids(1, 2)) + "]", 25, 1, tall},
        {"reelCount 0", "[" + row(1, 5, 1, 1, 0, grids(2, 0)) + "]", 20, -1, {}},
        {"inactive row", "[" + row(1, 5, 1, 0, 2, grids(2, 0)) + "]", 20, -1, {}},
        {"no grids", "[" + row(1, 5, 1, 1, 2) + "]", 20, -1, {}},
        {"no row for the mode", "[" + row(0, 5, 1, 1, 2, grids(2, 0)) + "]", 20, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRigRows(c.rows);
        kestrane::SlotEngineConstants::numRows = c.cells / 5;
        const std::uint32_t seed = 17;
        engine::Random::RandR mirror;
        mirror.seed(seed);
        const std::int32_t draw = mirror.next();
        engine::Random::rand().seed(seed);
        machine->setGrid(filled(11, c.cells));
        machine->GenerateRiggedReels();
        if (c.choices < 0) {
            EXPECT_EQ(machine->grid(), filled(11, c.cells));
        } else if (c.expected.empty()) {
            // Grid i is all id i: the pick shows which count was used.
            EXPECT_EQ(machine->grid(), filled(draw % c.choices, c.cells));
        } else {
            EXPECT_EQ(machine->grid(), c.expected);
        }
    }
    kestrane::SlotEngineConstants::numRows = 4;

    // A count past the steering's spins (another run's, counted under a longer row) never leaves
    // a negative number of spins left.
    setRigRows("[" + row(1, 5, 1, 1, 0) + "]");
    user_->setRigModeActive("");
    user_->setRiggedSpinsLeft(5);
    machine->StartRig();
    ASSERT_TRUE(machine->isRigRunning);
    script({{"loss"}});
    machine->SpinButtonAction();
    machine->SpinButtonAction();
    lumora::LMRUserDefaults::standardUserDefaults()->setString("9", Records::kSpinCount);
    ASSERT_TRUE(runUntilIdle(machine));
    EXPECT_EQ(user_->getRiggedSpinsLeft(), 0);
}

// The on-loss check at a result step: a purchase of 10,000 coins 100 s ago with a limit of 3,600 s
// and 50,000 coins at the purchase. It only sets the mode; the steering waits for a later step.
TEST_F(OutcomeSteeringTest, TheOnLossCheckSetsItsModeAfterABigEnoughGainSoonAfterAPurchase) {
    setRigRows("[" + row(2, 15, 4, 1, 0) + "]");
    struct Case {
        const char* what;
        long long coins;
        long long bought;
        double secondsAgo;
        const char* word;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"more than half the purchase gained", 55001, 10000, 100, "", "onLoss"},
        {"exactly half", 55000, 10000, 100, "", ""},
        {"nothing bought", 55001, 0, 100, "", ""},
        {"after the limit", 55001, 10000, 3600, "", ""},
        {"the server's null word", 55001, 10000, 100, "null", "onLoss"},
        {"a purchase steering", 55001, 10000, 100, "onPurchase", "onPurchase"},
    };
    kestrane::KEUserDataManager::GetInstance()->SetServerTime(2000000000.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScreenStackScope::reset();
        GameUtils::GetInstance()->setActiveRigType(GameUtils::RigNone);
        SteeringMachine* machine = loadSteering();
        user_->setRigModeActive(c.word);
        user_->setRiggedSpinsLeft(0);
        user_->setLastPurchasedCoins(c.bought);
        user_->setCoinBalanceAtPurchaseTime(50000);
        // The loss spin costs its bet before the check: the balance is set to come out at c.coins.
        const long long bet = machine->data()->GetTotalBet();
        user_->AddCoins(c.coins + bet - user_->getCoins());
        const double now = kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
        user_->setLastPurchasedTime(now - c.secondsAgo);
        playSpin(machine);
        ASSERT_EQ(user_->getCoins(), c.coins);
        EXPECT_EQ(user_->getRigModeActive(), c.after);
        const bool set = std::string(c.after) == "onLoss";
        EXPECT_EQ(GameUtils::GetInstance()->getActiveRigType(),
                  set ? GameUtils::RigOnLoss : GameUtils::RigNone);
        EXPECT_EQ(user_->getRiggedSpinsLeft(), set ? 15 : 0);
        EXPECT_FALSE(machine->isRigRunning);
        EXPECT_FALSE(machine->isRigActive);
    }
}

}  // namespace
}  // namespace machines_test
