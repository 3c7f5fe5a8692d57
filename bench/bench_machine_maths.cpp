// Each machine's test mode over the test mode's own 20,000,000 paid spins, on the folders the server
// hands out (optimised build): the long check behind the machine-maths tests' shorter runs. Reports
// the total return and its parts (paid spins, free spins with respins, bonus games), each with its
// 3-sigma half-width, the statistics file's own totals, the hit rate and the standard deviation of
// a paid spin's win with all it starts (in total bets), and the spins simulated per second; the
// bonus machines are run on their own, for their return per bonus spin at multiplier 1. Run with
// --benchmark_out=FILE --benchmark_out_format=json for the simulated figures of the returns table
// (assets/README.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "bench/support/GoalTable.h"
#include "bench/support/MachineStage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "game/machines/ColdWildsBonusMachine.h"
#include "game/machines/CustomEvaluator.h"
#include "game/machines/ExpandingWildsMachine.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/ReelStrips.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/TestModeReport.h"

namespace {

namespace fs = std::filesystem;
using Report = kestrane::TestModeReport;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A spin's parts in coins: its own line and scatter pays (paid spins), the free spins and respins it
// plays, and the bonus games it starts.
struct Parts {
    double paid = 0;
    double free = 0;
    double bonus = 0;
    double Total() const { return paid + free + bonus; }
};

// Sums over the paid spins of a part and of its square, for its mean and its standard error.
struct Moments {
    double sum = 0;
    double squares = 0;
    void Add(double value) {
        sum += value;
        squares += value * value;
    }
    double Mean(double n) const { return sum / n; }
    double Deviation(double n) const {
        const double mean = Mean(n);
        return std::sqrt(std::max(0.0, squares / n - mean * mean));
    }
};

// A machine class that also tallies each paid spin with everything it starts (a round): which part
// of the statistics each test spin added to, so that every part gets its own error bound, the hit
// rate of the rounds and the spread of their wins.
template <typename Machine>
class Counted : public Machine {
public:
    using Machine::Machine;
    std::int64_t paidSpins = 0;
    std::int64_t paidHits = 0;
    Moments paid, free, bonus, total;

    void TestModeUpdate() override {
        const std::int64_t remaining = this->testSpinsRemaining;
        const std::int64_t won = this->testCoinsWon;
        const std::int64_t freePay = this->testFreeSpinPayout;
        Machine::TestModeUpdate();
        // A paid spin lowers the count (a machine may start a free respin inside the call).
        if (this->testSpinsRemaining < remaining) {
            CloseRound();
            open_ = true;
        }
        const double spinWon = static_cast<double>(this->testCoinsWon - won);
        const double spinFree = static_cast<double>(this->testFreeSpinPayout - freePay);
        // The free-spin column holds a free spin's own win and the bonus games' sessions.
        const double own =
            this->isFreeSpinMode && this->lastSpinResult != nullptr ? this->lastSpinResult->totalWin : 0;
        round_.bonus += spinFree - own;
        round_.free += own;
        round_.paid += spinWon - spinFree;
    }
    // The last round, once the run is over.
    void CloseRound() {
        if (!open_) {
            return;
        }
        ++paidSpins;
        paidHits += round_.Total() > 0 ? 1 : 0;
        paid.Add(round_.paid);
        free.Add(round_.free);
        bonus.Add(round_.bonus);
        total.Add(round_.Total());
        round_ = Parts();
        open_ = false;
    }

private:
    Parts round_;
    bool open_ = false;
};

// The cold-wilds machines' rules of play written out apart from the machine classes, over the same
// strips (as the loaded machines hold them) and the game's evaluator core: the independent figure
// that the test mode's is held against. A round is a paid spin with all it starts:
// - a spin draws a stop on each strip (rows going down the strip); a wild in the window of reel 2
//   or reel 4 makes that column wild for the evaluation, and a held fire wild keeps reel 2 wild;
// - a spin without a win whose reel 2 was made wild by a wild of its own holds that wild; a held
//   wild is released by the first winning spin after the one that held it, and while it is held
//   the machine respins for free;
// - a spin without a win whose reel 4 is wild sends birds: up to 12 times a cell, uniform among
//   those neither wild nor in a wild column, turns wild and the grid is scored again, until a win;
// - free spins from scatters play as paid spins do, uncharged; four or more fire (ice) symbols on
//   the scored grid start that bonus game with 8, 10 or 12 spins (the fire one alone when a spin
//   lands both, as the game plays it); a bonus game's spins are the bonus machine's, with its held
//   wild and birds, every line paid at the multiplier: fire pays at the next step (at most 8) and
//   climbs on a win, ice pays at its step and climbs on a spin without one, each falling otherwise
//   (at least 1).
class ColdWildsPlay {
public:
    ColdWildsPlay(const kestrane::ReelStrips& main, const kestrane::ReelStrips& fire,
                  const kestrane::ReelStrips& ice, std::uint64_t seed)
        : main_(main), fire_(fire), ice_(ice), random_(seed), evaluator_(new oxb::CustomEvaluator()) {}
    ~ColdWildsPlay() { evaluator_->release(); }
    ColdWildsPlay(const ColdWildsPlay&) = delete;
    ColdWildsPlay& operator=(const ColdWildsPlay&) = delete;

    Parts Round() {
        Parts parts;
        held_ = false;
        int freeSpins = 0;
        parts.paid = static_cast<double>(Spin(main_, 1, freeSpins, parts.bonus));
        while (held_ || freeSpins > 0) {
            if (!held_) {
                --freeSpins;
            }
            parts.free += static_cast<double>(Spin(main_, 1, freeSpins, parts.bonus));
        }
        return parts;
    }

private:
    static constexpr int kCols = 5;
    static constexpr int kRows = 4;
    static constexpr int kLines = 30;

    // One spin at the multiplier; the free spins it awards join `freeSpins`, the bonus games it
    // starts pay into `bonus`. Returns the spin's win in bets per line.
    std::int64_t Spin(const kestrane::ReelStrips& strips, int multiplier, int& freeSpins, double& bonus) {
        std::int32_t grid[kCols * kRows];
        bool wildColumn[kCols] = {};
        for (int reel = 0; reel < kCols; ++reel) {
            const int length = strips.lengths[reel];
            const int stop = std::uniform_int_distribution<int>(0, length - 1)(random_);
            for (int row = 0; row < kRows; ++row) {
                grid[row * kCols + reel] = strips.ids[reel][(stop + row) % length];
                wildColumn[reel] =
                    wildColumn[reel] || ((reel == 1 || reel == 3) && grid[row * kCols + reel] == kWild);
            }
        }
        const bool ownWild = wildColumn[1];
        wildColumn[1] = wildColumn[1] || held_;
        for (int reel = 0; reel < kCols; ++reel) {
            for (int row = 0; row < kRows && wildColumn[reel]; ++row) grid[row * kCols + reel] = kWild;
        }
        std::int64_t win = Score(grid, multiplier);
        freeSpins += result_.freeSpinCount;
        if (&strips == &main_) {
            const int fire = Holding(grid, oxb::GameUtils::_symFireBonus);
            const int ice = Holding(grid, oxb::GameUtils::_symIceBonus);
            if (fire >= 4 || ice >= 4) {
                const bool heldHere = held_;
                bonus += static_cast<double>(
                    Session(fire >= 4 ? fire_ : ice_, fire >= 4,
                            oxb::CustomEvaluator::GetNumberOfFreeSpinsToGenerate(fire >= 4 ? fire : ice)));
                held_ = heldHere;
            }
        }
        bool fresh = false;
        if (win <= 0 && ownWild && !held_) {
            held_ = fresh = true;
        }
        for (int bird = 0; bird < 12 && win <= 0 && wildColumn[3]; ++bird) {
            int cells[kCols * kRows];
            int count = 0;
            for (int cell = 0; cell < kCols * kRows; ++cell) {
                if (!wildColumn[cell % kCols] && grid[cell] != kWild)
                    cells[count++] = cell;
            }
            if (count == 0)
                break;
            grid[cells[std::uniform_int_distribution<int>(0, count - 1)(random_)]] = kWild;
            win = Score(grid, multiplier);
        }
        if (held_ && win > 0 && !fresh) {
            held_ = false;
        }
        return std::max<std::int64_t>(win, 0);
    }

    // A bonus game of `spins` spins on its strips, its own held wild starting free.
    std::int64_t Session(const kestrane::ReelStrips& strips, bool fire, int spins) {
        held_ = false;
        int step = 1;
        int unused = 0;
        double none = 0;
        std::int64_t sum = 0;
        while (held_ || spins > 0) {
            if (!held_) {
                --spins;
            }
            const int paying = fire ? std::min(step + 1, 8) : step;
            const std::int64_t win = Spin(strips, paying, unused, none);
            sum += win;
            const bool up = fire ? win > 0 : win <= 0;
            step = up ? std::min(step + 1, 8) : std::max(step - 1, 1);
        }
        return sum;
    }

    std::int64_t Score(const std::int32_t* grid, int multiplier) {
        std::int32_t multipliers[kestrane::SlotLimits::kMaxLines];
        std::fill(std::begin(multipliers), std::end(multipliers), multiplier);
        evaluator_->SetLineMultipliers(multipliers);
        evaluator_->EvaluateGrid(grid, kLines, 1, result_);
        return result_.totalWin;
    }
    static int Holding(const std::int32_t* grid, int symbol) {
        return static_cast<int>(std::count(grid, grid + kCols * kRows, symbol));
    }

    static constexpr int kWild = 9;
    const kestrane::ReelStrips& main_;
    const kestrane::ReelStrips& fire_;
    const kestrane::ReelStrips& ice_;
    std::mt19937_64 random_;
    oxb::CustomEvaluator* evaluator_;
    kestrane::ResultData result_;
    bool held_ = false;
};

// Paid spins of a smoke run (GLH_BENCH_SMOKE set), instead of the test mode's own.
constexpr std::int64_t kSmokeSpins = 20000;

// The served machine folders and shared art in a scratch documents folder, the bench fixtures'
// served sheets, a player record, and the machine in test mode on the stack.
template <typename Machine>
struct MathsBench : bench_support::MachineStage {
    MathsBench(engine::HeadlessContext* context, const std::string& name, oxb::GameUtils::machineTypes type)
        : MachineStage("glh-bench-machine-maths") {
        const fs::path pack(GLH_BENCH_SERVED_PACK);
        fs::create_directories(root / "documents");
        // The bonus folders too: a cold-wilds machine's test mode plays its bonus games on them. A
        // bonus machine benched on its own is one of them, and a folder is staged once.
        for (const std::string& folder :
             {name, std::string("SymbolsAndAnimations"), std::string("WildAnimation"),
              std::string("glh_mac_FireBonus"), std::string("glh_mac_IceBonus")}) {
            if (fs::exists(root / "documents" / folder)) {
                continue;
            }
            fs::copy(pack / folder, root / "documents" / folder, fs::copy_options::recursive);
        }
        engine::DocumentsFolder::setPath((root / "documents").string());
        engine::FileUtils::setAssetFolders(
            {GLH_BENCH_SHELL_FONTS, std::string(GLH_BENCH_MACHINE_FIXTURES) + "/package"});
        openStage(context);
        // The sheets the server hands out (bets, prize steps) as the game's data.
        std::string content = "{";
        for (const auto& entry : fs::directory_iterator(GLH_BENCH_SERVED_SHEETS)) {
            if (entry.path().extension() == ".json") {
                content += (content.size() > 1 ? ",\"" : "\"") + entry.path().stem().string() +
                           "\":" + readText(entry.path());
            }
        }
        kestrane::KEGameDataManager::GetInstance()->setGameData(
            static_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(content + "}")));
        auto* user = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        user->release();
        oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
        oxb::GameUtils::GetInstance()->setCurrentMachineType(type);
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(20261227);
        machine = new Counted<Machine>(name);
        // `make bench-smoke` only asks that each run go through: a short run, its figures loose.
        if (std::getenv("GLH_BENCH_SMOKE") != nullptr) {
            machine->testSpinTotal = kSmokeSpins;
        }
        addMachine(machine, true);
        csv = root / "documents" / (name + ".csv");
    }
    // The test mode's bonus machines were loaded from this run's folders.
    ~MathsBench() { oxb::ZivaDurudMachine::ReleasePreloadedBonusMachines(); }

    Counted<Machine>* machine = nullptr;  // the stack's
    fs::path csv;
};

template <typename Machine>
void BM_MachineMaths(benchmark::State& state, const char* name, oxb::GameUtils::machineTypes type) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    MathsBench<Machine> bench(context.get(), name, type);
    if (bench.machine->IsRefused()) {
        state.SkipWithError(bench.machine->GetRefusal().c_str());
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        while (bench.machine->testSpinsRemaining > 0) {
            bench.machine->Update(0);
            engine::AutoreleasePool::instance().drain();
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report report;
    if (!report.Parse(readText(bench.csv))) {
        state.SkipWithError("no test-mode statistics written");
        return;
    }
    Counted<Machine>& m = *bench.machine;
    m.CloseRound();
    const double n = static_cast<double>(m.paidSpins);
    const kestrane::SlotMachineDataManager* data = m.getSlotMachineDataManager();
    const double bet = static_cast<double>(data->GetBetLines()) * data->GetBetAmountPerLine();
    // In percent of the total bet: a part's mean and three of its standard errors.
    const auto put = [&](const char* part, const Moments& moments) {
        state.counters[std::string(part) + "_pct"] = 100 * moments.Mean(n) / bet;
        state.counters[std::string(part) + "_3sigma_pct"] = 300 * moments.Deviation(n) / std::sqrt(n) / bet;
    };
    put("RTP", m.total);
    put("paid", m.paid);
    put("free", m.free);
    put("bonus", m.bonus);
    // The statistics file's own figures, to hold against the tallies above.
    state.counters["csv_RTP_pct"] = 100 * report.ShareOf({{Report::CoinsWon, 1}}).value;
    state.counters["csv_freespin_pct"] =
        100 * report.ShareOf({{Report::FreespinPayout, 1}, {Report::FreeSpinBonus, 1}}).value;
    state.counters["hit_pct"] = 100.0 * static_cast<double>(m.paidHits) / n;
    state.counters["volatility"] = m.total.Deviation(n) / bet;
    state.counters["paid_spins"] = n;
    const double spinsPerSecond = n / seconds;
    state.counters["spins_per_s"] = spinsPerSecond;
    bench_support::reportGoal(
        "bench_machine_maths", std::string(name) + ": test mode's paid spins a second", ">= 1,000,000",
        bench_support::figureText(spinsPerSecond, "/s", 0), spinsPerSecond >= 1e6,
        spinsPerSecond >= 1e6 ? "" : bench_support::figureText(1e6 / spinsPerSecond, "x", 1));
}

void BM_ExpandingWildsMachine(benchmark::State& state, const char* name, oxb::GameUtils::machineTypes type) {
    BM_MachineMaths<oxb::ExpandingWildsMachine>(state, name, type);
}
BENCHMARK_CAPTURE(BM_ExpandingWildsMachine, CREATION, "CREATION", oxb::GameUtils::TypeCreation)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ExpandingWildsMachine, COOLDOWN, "COOLDOWN", oxb::GameUtils::TypeCooldown)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_ColdWildsMachine(benchmark::State& state, const char* name, oxb::GameUtils::machineTypes type) {
    BM_MachineMaths<oxb::ZivaDurudMachine>(state, name, type);
}
BENCHMARK_CAPTURE(BM_ColdWildsMachine, THEBATTLE, "THEBATTLE", oxb::GameUtils::TypeTheBattle)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ColdWildsMachine, RUVIROZUV, "RUVIROZUV", oxb::GameUtils::TypeRuvirozuv)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ColdWildsMachine, ICEAGE, "ICEAGE", oxb::GameUtils::TypeIceAge)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ColdWildsMachine, HARMONY, "HARMONY", oxb::GameUtils::TypeHarmony)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The same machines by the rules of play above, as many rounds as the test mode plays paid spins.
void BM_ColdWildsPlay(benchmark::State& state, const char* name, oxb::GameUtils::machineTypes type) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    MathsBench<oxb::ZivaDurudMachine> bench(context.get(), name, type);
    const auto stripsOf = [&](const oxb::ZivaDurudMachine* machine, kestrane::ReelStrips& strips) {
        std::string error;
        return machine != nullptr && !machine->IsRefused() &&
               strips.ReadFromReelValues(machine->getSlotMachineDataManager()->getReelValues(), 5, error);
    };
    static kestrane::ReelStrips main, fire, ice;
    main = fire = ice = kestrane::ReelStrips();
    if (!stripsOf(bench.machine, main) ||
        !stripsOf(oxb::ZivaDurudMachine::GetPreloadedBonusMachine(false), fire) ||
        !stripsOf(oxb::ZivaDurudMachine::GetPreloadedBonusMachine(true), ice)) {
        state.SkipWithError("a machine's strips could not be read");
        return;
    }
    const std::int64_t rounds = bench.machine->testSpinsRemaining;
    ColdWildsPlay play(main, fire, ice, 20261228);
    Moments paid, free, bonus, total;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < rounds; ++i) {
            const Parts parts = play.Round();
            paid.Add(parts.paid);
            free.Add(parts.free);
            bonus.Add(parts.bonus);
            total.Add(parts.Total());
        }
    }
    const double n = static_cast<double>(rounds);
    constexpr double kBet = 30;  // the rounds are worked out at a bet of 1 per line
    const auto put = [&](const char* part, const Moments& moments) {
        state.counters[std::string(part) + "_pct"] = 100 * moments.Mean(n) / kBet;
        state.counters[std::string(part) + "_3sigma_pct"] = 300 * moments.Deviation(n) / std::sqrt(n) / kBet;
    };
    put("RTP", total);
    put("paid", paid);
    put("free", free);
    put("bonus", bonus);
    state.counters["paid_spins"] = n;
}
BENCHMARK_CAPTURE(BM_ColdWildsPlay, THEBATTLE, "THEBATTLE", oxb::GameUtils::TypeTheBattle)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ColdWildsPlay, RUVIROZUV, "RUVIROZUV", oxb::GameUtils::TypeRuvirozuv)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ColdWildsPlay, ICEAGE, "ICEAGE", oxb::GameUtils::TypeIceAge)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ColdWildsPlay, HARMONY, "HARMONY", oxb::GameUtils::TypeHarmony)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The bonus machines on their own, at multiplier 1: their return per bonus spin.
BENCHMARK_CAPTURE(BM_ColdWildsMachine, glh_mac_FireBonus, "glh_mac_FireBonus", oxb::GameUtils::TypeRuvirozuv)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ColdWildsMachine, glh_mac_IceBonus, "glh_mac_IceBonus", oxb::GameUtils::TypeIceAge)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_TransformationMachine(benchmark::State& state, const char* name, oxb::GameUtils::machineTypes type) {
    BM_MachineMaths<oxb::TransformationMachine>(state, name, type);
}
BENCHMARK_CAPTURE(BM_TransformationMachine, TRANSFORMATION, "TRANSFORMATION",
                  oxb::GameUtils::TypeTransformation)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
