// The store open over the lobby, headless at 960x640 through the framework's game layer, all from
// the game's own pack: the lobby of the server's seven machines under the HUD, the store grown on
// its coin panel with the server's packs at the sandbox store's prices. Reports the frame time and
// the allocations of a steady frame (goal: none).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopInAppBilling.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/InstalledJobs.h"
#include "bench/support/LobbyMachines.h"
#include "bench/support/Smoke.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Clock.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/base/PopUp.h"
#include "game/shell/hud/HUD.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/store/KEInAppManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace {

namespace fs = std::filesystem;

// Seconds. Stage hands the same instant to both clocks: as it stands to the server time, and times
// 1000 to the engine clock, which counts milliseconds (1'800'000'000'000, hence the 64-bit type).
constexpr std::int64_t kNow = 1'800'000'000;

// Copies the file whole through its stream buffer. A file that cannot be opened gives an empty
// string and no error here.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The server's store sheet, its defaults and its club benefits; the sandbox store sells every pack.
void installStore() {
    // The reference from new belongs to this function, which gives it up with release() once the
    // sheets are handed over.
    auto* sheets = new engine::Dictionary();
    for (const char* name : {"inAppPurchase", "mobileDefaults", "KRCBenefits"}) {
        sheets->setObject(lumora::LMRJSONParser::ParseData(
                              fileText(std::string(GLH_BENCH_SERVER_SHEETS) + "/" + name + ".json")),
                          name);
    }
    kestrane::KEGameDataManager::GetInstance()->setGameData(sheets);
    sheets->release();
    // The catalogue has to be named before LoadProducts() below asks the sandbox store for its
    // products.
    desktop::DesktopInAppBilling::setCatalogueFile(GLH_BENCH_STORE_CATALOGUE);
    kestrane::KEInAppManager* store = kestrane::KEInAppManager::GetInstance();
    store->Initialize(kestrane::KEInAppManager::PlatformGooglePlay, "com.kestrane", 1, 1);
    // Only starts the request: the products come in while frames are drawn, so the benchmark has
    // to wait for them before it opens the store.
    store->LoadProducts();
}

// Setup and teardown tied to a scope. The constructor puts the folders, clock, player, store and
// machines in place before it opens the scene, and the destructor takes them down again. It must
// end before the headless context does.
struct Stage {
    explicit Stage(engine::HeadlessContext* context)
        : javaPart(desktop::installDesktopJavaPart()),
          documents(fs::temp_directory_path() / ("bench_store-" + std::to_string(::getpid()))) {
        // The process id in the name keeps parallel runs apart, and a folder left behind under the
        // same id is emptied first, so saved files cannot change the run.
        fs::remove_all(documents);
        fs::create_directories(documents);
        engine::DocumentsFolder::setPath(documents.string());
        // Comes after setPath, so that a path looked up earlier in the process does not stay in
        // use in place of this folder.
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        engine::FileUtils::setAssetFolders({GLH_BENCH_GAME_PACK});
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        kestrane::KEUserDataManager::GetInstance()->SetServerTime(static_cast<double>(kNow));
        // A returning player: no start-of-lobby popup comes over the store.
        lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
        settings->setBool(true, "isRateUsShown");
        settings->setBool(false, "showKRCWelcome");
        auto* user = new oxb::User();
        user->setWelcomeBonusAwarded(true);
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        user->release();
        installStore();
        // Hands out the address of a member, so the destructor sets the pointer back to null
        // before jobs is destroyed.
        oxb::MachineAssetJobs::SetForTesting(&jobs);
        bench_support::configureLobbyMachines(GLH_BENCH_SHELL_FIXTURES, 7, false);
        bench_support::openGameScene(context);
    }
    // Clears the process-wide state that the constructor and the screens filled, so a later
    // benchmark in the process does not inherit this player, store or HUD. The members go after
    // this body, javaPart last because it is declared first.
    ~Stage() {
        bench_support::closeGameScene([] {
            lumora::Tweener::RemoveAllTweens();
            oxb::GameData::GetInstance()->setMachineConfig(nullptr);
            oxb::MachineAssetJobs::SetForTesting(nullptr);
            kestrane::KEUserDataManager::GetInstance()->setKEUserObject(nullptr);
            kestrane::KEInAppManager::DropInstanceForTesting();
            lumora::InAppHelper::DropInstanceForTesting();
            oxb::HUD::DropInstanceForTesting();
            oxb::GameUtils::DropInstanceForTesting();
        });
        engine::Clock::useSystemTime();
        // With an error_code a failed removal is reported rather than thrown; an exception leaving
        // a destructor would end the program.
        std::error_code error;
        fs::remove_all(documents, error);
    }

    std::shared_ptr<desktop::DesktopJavaPart> javaPart;
    fs::path documents;
    bench_support::InstalledJobs jobs;
};

void BM_StoreOverTheLobby(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    {
        // The inner block destroys the stage while the context still exists, on the early return
        // below as well.
        Stage stage(context.get());
        lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
        stack->AddScreen(new oxb::MachineSelectionScreen(false));
        // The products arrive from the sandbox store a few frames on.
        for (int i = 0; i < 600 && lumora::InAppHelper::GetInstance()->GetInAppProductWithIdentifier(
                                       "com.kestrane.coins_1") == nullptr;
             ++i) {
            // Waits 600 frames at most. If the product is still missing then, the check of the
            // first row below skips the benchmark rather than letting it hang.
            bench_support::drawFrames(1);
        }
        auto* store = new oxb::PurchaseScreen(oxb::CoinsPanel, "");
        stack->AddScreen(store);
        // The popup's whole grow animation and ten frames more, so that the measurement starts on
        // a store at rest.
        bench_support::drawFrames(oxb::PopUp::kTweenInUpdates + 10);
        // Without this check another popup on top, or rows still without products, would be
        // measured and give a believable but wrong figure.
        if (stack->GetTopScreen() != store || store->getRow(0) == nullptr ||
            !store->getRow(0)->hasProduct()) {
            state.SkipWithError("the store is not on top with its priced packs");
            return;
        }
        bench_support::measureFrames(state, 10);
        state.counters["rows"] = store->getPlaces();
    }
}
// A set iteration count makes the library call the function once per repetition; otherwise it
// would rebuild the whole stage while searching for a count.
BENCHMARK(BM_StoreOverTheLobby)->Iterations(bench_support::iterations(600))->Unit(benchmark::kMillisecond);

}  // namespace
