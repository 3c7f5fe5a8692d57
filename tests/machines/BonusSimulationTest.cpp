// The bonus games in the return simulator: sessions against the exact value of a chain over (free
// spins left, multiplier), and what a simulated landing leaves in the statistics.
#include <json/json.h>

#include <cmath>
#include <fstream>

#include "game/machines/CustomEvaluator.h"
#include "studio/slots/TestModeReport.h"
#include "tests/machines/BonusGamesTestSupport.h"

namespace machines_test {
namespace {

using oxb::ColdWildsBonusMachine;

class BonusSimulationTest : public BonusGamesTest {
protected:
    // A bonus machine as the test mode preloads it: in test mode, loaded, never on the stack.
    static ColdWildsBonusMachine* simulator(bool ice) {
        ColdWildsBonusMachine* machine =
            ice ? static_cast<ColdWildsBonusMachine*>(new oxb::IceBonusMachine())
                : static_cast<ColdWildsBonusMachine*>(new oxb::FireBonusMachine());
        machine->RequestTestMode(true);
        machine->LoadContent();
        return machine;
    }
    static void drop(ColdWildsBonusMachine* machine) {
        machine->UnloadContent();
        machine->release();
    }
};

// Each bonus a test of its own, so that a parallel run spreads them: the ice bonus or the fire one.
class BonusSessionSimulation : public BonusSimulationTest, public testing::WithParamInterface<bool> {};

// The expected session total as a chain: V(n, k) = sum over stop combinations o of p(o) (w_k(o) +
// V(n - 1, k')), with w_k the spin's win at the multiplier the state k pays with and k' the next
// state by the rule; the wins come from the game's evaluator at each multiplier, over every stop
// combination of the tiny fixture (five strips of five, no wilds, scatters or bonus symbols). Seeded
// sessions agree within 4 standard errors.
TEST_P(BonusSessionSimulation, SessionsAgreeWithTheExactChainOverSpinsLeftAndMultiplier) {
    constexpr int kSpins = 8;
    constexpr int kSessions = 100000;  // of each bonus
    Json::Value definition;
    std::ifstream in(fixtureDir() / "TinyBonus" / "SymbolDefinition.json");
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &definition, nullptr));
    std::vector<std::vector<int>> strips;
    for (const Json::Value& strip : definition["Reels"]) {
        strips.emplace_back();
        for (const Json::Value& id : strip) {
            strips.back().push_back(id.asInt());
        }
    }
    ASSERT_EQ(strips.size(), 5u);
    const bool ice = GetParam();
    const char* folder = ice ? oxb::IceBonusMachine::kMachineName : oxb::FireBonusMachine::kMachineName;
    installBonusFolder(folder, fixtureDir() / "TinyBonus" / "SymbolDefinition.json");
    ColdWildsBonusMachine* machine = simulator(ice);
    ASSERT_FALSE(machine->IsRefused()) << machine->GetRefusal();

    // Every combination's win at each multiplier 1-8, on the pay table the machine installed.
    auto* evaluator = new oxb::CustomEvaluator();
    std::vector<std::vector<std::int64_t>> wins(9);
    std::vector<int> stop(5, 0);
    std::size_t combinations = 1;
    for (const auto& strip : strips) {
        combinations *= strip.size();
    }
    for (std::size_t n = 0; n < combinations; ++n) {
        std::size_t rest = n;
        auto* grid = new engine::Array();
        std::vector<int> cells(20);
        for (int reel = 0; reel < 5; ++reel) {
            const auto& strip = strips[static_cast<std::size_t>(reel)];
            const std::size_t at = rest % strip.size();
            rest /= strip.size();
            for (int row = 0; row < 4; ++row) {
                cells[static_cast<std::size_t>(row * 5 + reel)] =
                    strip[(at + static_cast<std::size_t>(row)) % strip.size()];
            }
        }
        for (int cell : cells) {
            grid->addObject(lumora::BoxedNumber<int>::numberWithValue(cell));
        }
        for (int m = 1; m <= 8; ++m) {
            std::int32_t multipliers[kestrane::SlotLimits::kMaxLines];
            std::fill(std::begin(multipliers), std::end(multipliers), m);
            evaluator->SetLineMultipliers(multipliers);
            kestrane::ResultObject* result = evaluator->EvaluateState(grid, 30, 1);
            wins[static_cast<std::size_t>(m)].push_back(result->totalWin);
            result->release();
        }
        grid->release();
    }
    evaluator->release();
    const double p = 1.0 / static_cast<double>(combinations);
    // V[n][k]: the expected rest of a session with n spins left at multiplier k.
    std::vector<std::vector<double>> value(kSpins + 1, std::vector<double>(9, 0.0));
    for (int n = 1; n <= kSpins; ++n) {
        for (int k = 1; k <= 8; ++k) {
            const int paying = ice ? k : std::min(k + 1, 8);
            double v = 0.0;
            for (std::size_t o = 0; o < combinations; ++o) {
                const std::int64_t w = wins[static_cast<std::size_t>(paying)][o];
                const bool up = ice ? w <= 0 : w > 0;
                const int next = up ? std::min(k + 1, 8) : std::max(k - 1, 1);
                v += p * (static_cast<double>(w) +
                          value[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(next)]);
            }
            value[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] = v;
        }
    }
    const double exact = value[kSpins][1];

    oxb::GameUtils::GetInstance()->setCurrentBetAmount(1);
    oxb::GameUtils::GetInstance()->setCurrentBetLines(30);
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(ice ? 4243 : 4242);
    double sum = 0.0;
    double squares = 0.0;
    for (int session = 0; session < kSessions; ++session) {
        const auto total = static_cast<double>(machine->SimulateFreespinSession(kSpins));
        sum += total;
        squares += total * total;
    }
    const double mean = sum / kSessions;
    const double error = std::sqrt((squares / kSessions - mean * mean) / kSessions);
    EXPECT_NEAR(mean, exact, 4 * error) << "exact " << exact << ", standard error " << error;
    EXPECT_GT(exact, 0.0);
    drop(machine);
}

INSTANTIATE_TEST_SUITE_P(EachBonus, BonusSessionSimulation, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Ice" : "Fire");
                         });

// Every spin of a test-mode run, tallied as it goes: a landing's simulated sessions are counted
// once in "Freespin Payout" and once in "Coins Won", the spin's own win (after its birds) joins
// them, and a bonus result adds no stand-in pay ("Bonus Game Payout" 0).
class TallyMachine : public ColdMachine {
public:
    using ColdMachine::ColdMachine;
    void Spin() override {
        ColdMachine::Spin();
        const oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        landedFire_ = state->fireBonusPending;
        landedIce_ = state->iceBonusPending;
        freeSpin_ = isFreeSpinMode;
        spun_ = true;
    }
    void TestModeUpdate() override {
        spun_ = false;
        const std::int64_t won = testCoinsWon;
        const std::int64_t freeSpinPay = testFreeSpinPayout;
        ColdMachine::TestModeUpdate();
        if (!spun_) {
            return;
        }
        std::int64_t sessions = 0;
        for (const auto& [landed, ice] : {std::pair{landedFire_, false}, std::pair{landedIce_, true}}) {
            if (landed) {
                sessions += oxb::ZivaDurudMachine::GetPreloadedBonusMachine(ice)->GetBonusTotalWin();
                ++landings;
            }
        }
        const std::int64_t finalWin = lastSpinResult->totalWin;
        sessionTotal += sessions;
        mismatches += testCoinsWon - won != finalWin + sessions ? 1 : 0;
        mismatches += testFreeSpinPayout - freeSpinPay != (freeSpin_ ? finalWin : 0) + sessions ? 1 : 0;
    }
    int landings = 0;
    int mismatches = 0;
    std::int64_t sessionTotal = 0;

private:
    bool landedFire_ = false;
    bool landedIce_ = false;
    bool freeSpin_ = false;
    bool spun_ = false;
};

TEST_F(BonusSimulationTest, ASimulatedBonusCountsOnceAsFreeSpinPayAndAsCoinsWon) {
    setType(oxb::GameUtils::TypeIceAge);
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(515);
    auto* machine = new TallyMachine("ICEAGE");
    machine->RequestTestMode(true);
    machine->testSpinTotal = 4000;
    push(machine);
    for (int i = 0; i < 200 && machine->testSpinsRemaining > 0; ++i) {
        frames(1);
    }
    ASSERT_EQ(machine->testSpinsRemaining, 0);
    EXPECT_GT(machine->landings, 100);
    EXPECT_EQ(machine->mismatches, 0);
    EXPECT_GT(machine->sessionTotal, 0);
    EXPECT_EQ(machine->testBonusPayout, 0);
    kestrane::TestModeReport report;
    ASSERT_TRUE(report.Parse(readText(documents_.file("ICEAGE.csv"))));
    const std::vector<long long>& last = report.Rows().back();
    EXPECT_EQ(last[kestrane::TestModeReport::BonusGamePayout], 0);
    EXPECT_EQ(last[kestrane::TestModeReport::CoinsWon], machine->testCoinsWon);
    EXPECT_EQ(last[kestrane::TestModeReport::FreespinPayout], machine->testFreeSpinPayout);
    EXPECT_GE(last[kestrane::TestModeReport::BonusGamesWon], 100);
    stack()->RemoveAllScreens();
}

}  // namespace
}  // namespace machines_test
