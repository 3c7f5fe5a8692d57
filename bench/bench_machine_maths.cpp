// Each machine's test mode over the test mode's own 20,000,000 paid spins, on the folders the server
// hands out (optimised build): the long check behind the machine-maths tests' shorter runs. Reports
// the total return with its 3-sigma half-width, the base, free-spin and bonus returns, the hit
// frequency of the paid spins and the spins simulated per second; the bonus machines are run on
// their own, for their return per bonus spin at multiplier 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "bench/support/GoalTable.h"
#include "bench/support/MachineStage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "game/machines/ExpandingWildsMachine.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/ResultObject.h"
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

// A machine class that also counts its paid spins that win anything.
template <typename Machine>
class Counted : public Machine {
public:
    using Machine::Machine;
    std::int64_t paidSpins = 0;
    std::int64_t paidHits = 0;
    void HandleTestSpinResult() override {
        Machine::HandleTestSpinResult();
        if (!this->isFreeSpinMode) {
            ++paidSpins;
            paidHits += this->lastSpinResult->totalWin > 0 ? 1 : 0;
        }
    }
};

// The served machine folders and shared art in a scratch documents folder, the bench fixtures'
// served sheets, a player record, and the machine in test mode on the stack.
template <typename Machine>
struct MathsBench : bench_support::MachineStage {
    MathsBench(engine::HeadlessContext* context, const std::string& name, oxb::GameUtils::machineTypes type)
        : MachineStage("glh-bench-machine-maths") {
        const fs::path pack(GLH_BENCH_SERVED_PACK);
        fs::create_directories(root / "documents");
        // The bonus folders too: a cold-wilds machine's test mode plays its bonus games on them.
        for (const std::string& folder :
             {name, std::string("SymbolsAndAnimations"), std::string("WildAnimation"),
              std::string("glh_mac_FireBonus"), std::string("glh_mac_IceBonus")}) {
            if (folder != name && fs::exists(root / "documents" / folder)) {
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
    const Report::Share total = report.ShareOf({{Report::CoinsWon, 1}});
    const Report::Share base = report.ShareOf({{Report::CoinsWon, 1},
                                               {Report::FreespinPayout, -1},
                                               {Report::FreeSpinBonus, -1},
                                               {Report::BonusGamePayout, -1}});
    const Report::Share freeSpins = report.ShareOf({{Report::FreespinPayout, 1}, {Report::FreeSpinBonus, 1}});
    const Report::Share bonus = report.ShareOf({{Report::BonusGamePayout, 1}});
    state.counters["RTP_pct"] = 100 * total.value;
    state.counters["RTP_3sigma_pct"] = 300 * total.error;
    state.counters["base_pct"] = 100 * base.value;
    state.counters["freespin_pct"] = 100 * freeSpins.value;
    state.counters["bonus_pct"] = 100 * bonus.value;
    state.counters["hit_pct"] =
        100.0 * static_cast<double>(bench.machine->paidHits) / static_cast<double>(bench.machine->paidSpins);
    const double spinsPerSecond = static_cast<double>(bench.machine->paidSpins) / seconds;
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
