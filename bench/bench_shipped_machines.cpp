// Each shipped machine (the folders and sheets the server hands out, the game's pack for the bar,
// its sounds and fonts) on the game's scene with its bar, headless at 960x640, held 120 frames in
// each state a player sees it in: at rest, its reels spinning, a won result on show (its lines
// taking turns), and in its bonus where it has one (the expanding-wilds machines' free spins, the
// cold-wilds landing machines' fire bonus game, the Transformation bonus's respins); the lobby at
// rest beside them. Reports the frame time and the heap allocations per frame (goal: none on a
// steady frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/LobbyStage.h"
#include "bench/support/Smoke.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/render/GLState.h"
#include "game/machines/ColdWildsBonusMachine.h"
#include "game/machines/CustomReelTweener.h"
#include "game/machines/ExpandingWildsMachine.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "game/shell/base/PopUp.h"
#include "game/shell/hud/HUD.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineUtils.h"

namespace {

namespace fs = std::filesystem;
using oxb::GameUtils;

constexpr int kHeldFrames = 120;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

lumora::LMRScreenManager* stack() {
    return lumora::EngineUtils::GetInstance()->screenManager;
}

// A scratch documents folder with the served machine folders, the shared art and the bonus games'
// folders, the game's pack as the assets, the served sheets, a rich player past the new player's
// assist, and the game's scene with its bar.
struct ShippedStage {
    explicit ShippedStage(benchmark::State& state)
        : root(fs::temp_directory_path() / ("glh-bench-shipped-" + std::to_string(::getpid()))),
          context(bench_support::openHeadlessContext(state)) {
        if (!context)
            return;
        fs::remove_all(root);
        fs::create_directories(root / "documents");
        fs::copy(GLH_BENCH_SERVED_PACK, root / "documents", fs::copy_options::recursive);
        engine::DocumentsFolder::setPath((root / "documents").string());
        engine::FileUtils::setAssetFolders({GLH_BENCH_GAME_PACK_DIR});
        javaPart = desktop::installDesktopJavaPart();
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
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
        user->AddCoins(1000000000);
        user->setTotalSpin(30);
        GameUtils::GetInstance()->setDefaultBetPopupShown(true);
        engine::Random::seedAll(47);
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(47);
        bench_support::openGameScene(context.get());
    }
    ~ShippedStage() {
        if (!context)
            return;
        GameUtils* game = GameUtils::GetInstance();
        game->setCurrentCheatType(GameUtils::CheatNone);
        game->fireBonusPending = game->iceBonusPending = false;
        bench_support::closeGameScene([] {
            oxb::ZivaDurudMachine::ReleasePreloadedBonusMachines();
            oxb::HUD::DropInstanceForTesting();
            kestrane::KEUserDataManager::GetInstance()->setKEUserObject(nullptr);
        });
        engine::JavaPart::setBackend(nullptr);
        std::error_code error;
        fs::remove_all(root, error);
    }
    ShippedStage(const ShippedStage&) = delete;
    ShippedStage& operator=(const ShippedStage&) = delete;

    fs::path root;
    std::unique_ptr<engine::HeadlessContext> context;
    std::shared_ptr<desktop::DesktopJavaPart> javaPart;
};

struct ShippedMachine {
    const char* name;
    GameUtils::machineTypes type;
    GameUtils::cheatTypes bonus;  // the cheat that brings its bonus
    bool freeSpins;               // no cheat: its free spins are played for
    bool hasBonus() const { return bonus != GameUtils::CheatNone || freeSpins; }
};

oxb::GenericGlimmerhallMachine* make(const ShippedMachine& shipped) {
    switch (shipped.type) {
        case GameUtils::TypeCreation:
        case GameUtils::TypeCooldown:
            return new oxb::ExpandingWildsMachine(shipped.name);
        case GameUtils::TypeTransformation:
            return new oxb::TransformationMachine(shipped.name);
        default:
            return new oxb::ZivaDurudMachine(shipped.name);
    }
}

// Frames until `done`, closing what covers the machine as a player would (a bonus game's own
// screens are left alone); false if it never comes.
bool frameUntil(const std::function<bool()>& done, int limit = 6000) {
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        bench_support::drawFrames(1);
        auto* popup = dynamic_cast<oxb::PopUp*>(stack()->GetTopScreen());
        if (popup != nullptr && !popup->IsTweening())
            popup->ClosePopUp();
    }
    return done();
}

bool resting(const oxb::GenericGlimmerhallMachine* machine) {
    const auto* cold = dynamic_cast<const oxb::ZivaDurudMachine*>(machine);
    return stack()->GetTopScreen() == machine && machine->spinCycleState == kestrane::Idle &&
           !machine->isFreeSpinMode && machine->getReelStripSimulator()->getIsSettled() &&
           (cold == nullptr || (!cold->IsFireWildHeld() && cold->IsBonusReady() && !cold->IsBirdInFlight()));
}

enum class Held { Rest, Spinning, Result, Bonus };

void BM_ShippedMachine(benchmark::State& state, ShippedMachine shipped, Held held) {
    ShippedStage stage(state);
    if (!stage.context)
        return;
    GameUtils::GetInstance()->setCurrentMachineType(shipped.type);
    oxb::GenericGlimmerhallMachine* machine = make(shipped);
    for (const engine::Object* name : *machine->GetTextureNameList()) {
        lumora::LMRTextureCache::LoadTexture(static_cast<const engine::String*>(name)->text(), false, "png");
    }
    machine->retain();
    stack()->AddScreen(machine);
    bench_support::drawFrames(1);
    if (machine->IsRefused()) {
        state.SkipWithError(machine->GetRefusal().c_str());
        machine->release();
        return;
    }
    if (!frameUntil([machine] { return resting(machine); })) {
        state.SkipWithError("the machine never came to rest");
        machine->release();
        return;
    }
    switch (held) {
        case Held::Rest:
            break;
        case Held::Spinning:
            // A long buffer keeps the reels running through every held frame.
            machine->getReelStripSimulator()->setMinReelsToBuffer(4000);
            machine->SpinButtonAction();
            break;
        case Held::Result: {
            // Spins until one wins without a celebration over it; its lines then take turns for
            // longer than the hold.
            bool shown = false;
            for (int spin = 0; spin < 200 && !shown; ++spin) {
                machine->SpinButtonAction();
                shown = frameUntil([machine] {
                            return machine->spinCycleState != kestrane::Spinning &&
                                   machine->getReelStripSimulator()->getIsSettled();
                        }) &&
                        machine->lastSpinResult != nullptr && machine->lastSpinResult->totalWin > 0 &&
                        stack()->GetTopScreen() == machine;
                if (!shown)
                    frameUntil([machine] { return resting(machine); });
            }
            if (!shown) {
                state.SkipWithError("no won result came");
                machine->release();
                return;
            }
            machine->noWinDisplayFrames = 100000;
            kestrane::SlotEngineConstants::winAnimDuration = 100000;
            break;
        }
        case Held::Bonus: {
            if (shipped.freeSpins) {
                // Paid spins without draws, their results shown briefly, until one brings free
                // spins; those then go at their own pace.
                const int noWinFrames = machine->noWinDisplayFrames;
                const auto winFrames = kestrane::SlotEngineConstants::winAnimDuration;
                machine->noWinDisplayFrames = 2;
                kestrane::SlotEngineConstants::winAnimDuration = 2;
                engine::GLState::setDrawsEnabled(false);
                for (int spin = 0; spin < 5000 && !machine->isFreeSpinMode; ++spin) {
                    machine->SpinButtonAction();
                    frameUntil([machine] { return machine->isFreeSpinMode || resting(machine); });
                }
                engine::GLState::setDrawsEnabled(true);
                machine->noWinDisplayFrames = noWinFrames;
                kestrane::SlotEngineConstants::winAnimDuration = winFrames;
            } else {
                GameUtils::GetInstance()->setCurrentCheatType(shipped.bonus);
                machine->SpinButtonAction();
                GameUtils::GetInstance()->setCurrentCheatType(GameUtils::CheatNone);
            }
            // The bonus under way: the bonus game's machine on top, or this machine's free spins
            // or respins.
            const bool bonusOn = frameUntil([machine] {
                lumora::LMRGameScreen* top = stack()->GetTopScreen();
                if (auto* bonus = dynamic_cast<oxb::ColdWildsBonusMachine*>(top)) {
                    return bonus->getReelStripSimulator()->getIsSpinning();
                }
                const auto* transformation = dynamic_cast<const oxb::TransformationMachine*>(machine);
                return top == machine && machine->getReelStripSimulator()->getIsSpinning() &&
                       (transformation != nullptr ? transformation->_bonusactive : machine->isFreeSpinMode);
            });
            if (!bonusOn) {
                state.SkipWithError("the bonus did not come");
                machine->release();
                return;
            }
            break;
        }
    }
    bench_support::measureFrames(state, 20);
    state.counters["frames"] = static_cast<double>(state.iterations());
    machine->release();
}

const ShippedMachine kShipped[] = {
    {"CREATION", GameUtils::TypeCreation, GameUtils::CheatNone, true},
    {"COOLDOWN", GameUtils::TypeCooldown, GameUtils::CheatNone, true},
    {"THEBATTLE", GameUtils::TypeTheBattle, GameUtils::CheatNone, false},
    {"RUVIROZUV", GameUtils::TypeRuvirozuv, GameUtils::CheatFireBonus, false},
    {"ICEAGE", GameUtils::TypeIceAge, GameUtils::CheatFireBonus, false},
    {"HARMONY", GameUtils::TypeHarmony, GameUtils::CheatFireBonus, false},
    {"TRANSFORMATION", GameUtils::TypeTransformation, GameUtils::CheatScatterBonus, false},
};

// The lobby of seven machines at rest, as the lobby's own benchmark stages it.
void BM_LobbyAtRest(benchmark::State& state) {
    bench_support::LobbyStage stage(state, 7);
    if (!stage.context)
        return;
    stack()->AddScreen(new oxb::MachineSelectionScreen(false));
    bench_support::drawFrames(30);
    bench_support::measureFrames(state, 20);
}

int registerAll() {
    benchmark::RegisterBenchmark("BM_LobbyAtRest", BM_LobbyAtRest)
        ->Iterations(bench_support::iterations(kHeldFrames))
        ->Unit(benchmark::kMillisecond);
    const struct {
        Held held;
        const char* name;
    } states[] = {
        {Held::Rest, "Rest"}, {Held::Spinning, "Spinning"}, {Held::Result, "Result"}, {Held::Bonus, "Bonus"}};
    for (const ShippedMachine& shipped : kShipped) {
        for (const auto& held : states) {
            if (held.held == Held::Bonus && !shipped.hasBonus())
                continue;
            benchmark::RegisterBenchmark(
                (std::string("BM_ShippedMachine/") + shipped.name + "/" + held.name).c_str(),
                BM_ShippedMachine, shipped, held.held)
                ->Iterations(bench_support::iterations(kHeldFrames))
                ->Unit(benchmark::kMillisecond);
        }
    }
    return 0;
}
const int kRegistered = registerAll();

}  // namespace
