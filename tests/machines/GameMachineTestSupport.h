#pragma once
// The game's base machine on the machine fixture of tests/fixtures/machines (written by its
// generate.py): the shell harness's 960 x 640 surface and fonts, the fixture's "Game" folder and
// shared "SymbolsAndAnimations" in the documents folder, its packaged "Border" as an asset, the
// content fixture's sheets, a player record, and spins whose stops a test names by window.
#include <gtest/gtest.h>
#include <json/json.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Files/ZipArchive.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/files/FileUtils.h"
#include "game/analytics/AnalyticManager.h"
#include "game/machines/CustomReelTweener.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/shell/base/PopUp.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotMachineUtils.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace machines_test {

namespace fs = std::filesystem;

inline fs::path fixtureDir() {
    return fs::path(GLH_FIXTURES_DIR) / "machines";
}

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture content sheets as the game's configuration, under a fresh game data.
inline void useContentSheets() {
    kestrane::KEGameDataManager::GetInstance()->setGameData(
        testing_support::parseObject(readText(fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json")));
    oxb::GameData::DropInstanceForTesting();
}

// A machine played by the real host: the content sheets in, and afterwards the scripted reel draws,
// the record and the engine's slot state undone.
class MachineHostRunTest : public testing_support::ShellHostTest {
protected:
    void SetUp() override {
        ShellHostTest::SetUp();
        // Every run has a documents folder of its own; the adapter would answer with the last one's.
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        useContentSheets();
    }
    void TearDown() override {
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws({});
        kestrane::KEUserDataManager::GetInstance()->Reset();
        oxb::GameData::DropInstanceForTesting();
        ShellHostTest::TearDown();
    }
    slots_test::SlotStateGuard engineState_;
};

// A fixture's "windows.json": the stop of each named window.
inline std::map<std::string, int> readWindowStops(const fs::path& file) {
    std::map<std::string, int> table;
    engine::Dictionary* parsed = testing_support::parseObject(readText(file));
    for (const engine::Dictionary::Entry& entry : *parsed) {
        table[entry.key] = static_cast<const engine::String*>(entry.value)->intValue();
    }
    return table;
}

// The stop of each named window of the fixture's strips ("loss" 0, "fives" 4, ...).
inline int windowStop(const std::string& name) {
    static const std::map<std::string, int> stops = readWindowStops(fixtureDir() / "Game" / "windows.json");
    return stops.at(name);
}

// Real-time constants scaled down for frame-stepped runs: results show for two frames and the
// reels stop at once. The outcomes do not depend on them.
inline void quicken(kestrane::GenericSlotMachine* machine) {
    machine->noWinDisplayFrames = 2;
    kestrane::SlotEngineConstants::winAnimDuration = 2;
    if (auto* reels = dynamic_cast<oxb::CustomReelTweener*>(machine->getReelStripSimulator())) {
        reels->setMinReelsToBuffer(1);
        reels->setMinReelsToBufferForQuickStop(1);
    }
}

// The colour each symbol key of the fixture's sheet shows ("9f" and "9i" the fire and ice wilds).
inline const std::map<std::string, std::array<std::uint8_t, 3>>& symbolLooks() {
    static const std::map<std::string, std::array<std::uint8_t, 3>> looks = {
        {"0", {200, 0, 0}},     {"1", {0, 200, 0}},      {"2", {0, 0, 200}},      {"3", {200, 200, 0}},
        {"4", {200, 0, 200}},   {"5", {0, 200, 200}},    {"6", {255, 128, 0}},    {"7", {128, 0, 255}},
        {"8", {0, 128, 64}},    {"10", {128, 128, 128}}, {"11", {128, 64, 0}},    {"12", {64, 128, 255}},
        {"13", {255, 64, 128}}, {"14", {96, 96, 0}},     {"15", {160, 220, 255}}, {"16", {255, 96, 32}},
        {"9f", {255, 40, 40}},  {"9i", {40, 120, 255}}};
    return looks;
}

// The grid of the expanding-wilds machines: 4 rows of 5 reels, free-spin symbol 10, no engine
// bonus or jackpot symbol.
class TestMachine : public oxb::GenericGlimmerhallMachine {
public:
    explicit TestMachine(const std::string& name) : GenericGlimmerhallMachine(name) {
        using namespace kestrane::SlotEngineConstants;
        numRows = 4;
        numCols = 5;
        symFreeSpin = 10;
        symBonus = kestrane::SlotSentinels::kNoSuchSymbol;
        symJackpot = kestrane::SlotSentinels::kNoSuchSymbol;
    }
    using GenericGlimmerhallMachine::CreditPendingWinnings;
    kestrane::SlotMachineDataManager* data() const { return slotMachineDataManager; }
    oxb::CustomReelTweener* reels() const { return GetCustomReelTweener(); }
};

class GameMachineTest : public testing_support::ShellTest {
protected:
    using ShellTest::ShellTest;
    static constexpr long long kStartCoins = 12345;

    void SetUp() override {
        ShellTest::SetUp();
        std::vector<std::string> folders = engine::FileUtils::assetFolders();
        folders.push_back((fixtureDir() / "package").string());
        engine::FileUtils::setAssetFolders(folders);
        for (const char* folder : {"Game", "SymbolsAndAnimations"}) {
            fs::copy(fixtureDir() / folder, fs::path(documents_.path()) / folder,
                     fs::copy_options::recursive);
        }
        useContentSheets();
        oxb::AnalyticManager::ResetForTesting();
        analytics_->clear();
        user_ = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user_);
        user_->release();
        user_->AddCoins(kStartCoins);
        // The tutorial and the default-bet notice are not under test here.
        oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(20261226);
        kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive = false;
    }
    void TearDown() override {
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws({});
        // A test-mode run's bonus machines belong to this test's folders and context.
        oxb::ZivaDurudMachine::ReleasePreloadedBonusMachines();
        ShellTest::TearDown();
        kestrane::KEUserDataManager::GetInstance()->Reset();
        oxb::GameData::DropInstanceForTesting();
        oxb::AnalyticManager::ResetForTesting();
        kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive = false;
    }

    // The player's level as the analytics report it.
    static std::string level() { return oxb::AnalyticManager::GetLevelAsString(); }

    // The machine pushed straight onto the stack and loaded.
    TestMachine* load(const std::string& name = "Game") {
        auto* machine = push(new TestMachine(name));
        frames(1);
        // The level-up popup hands out its level's bonus when it closes; not under test here.
        machine->skipLevelUpPopup = true;
        return machine;
    }
    // The next spins' stops, one window name per reel and spin (a single name: all five reels).
    static void script(const std::vector<std::vector<std::string>>& spins) {
        std::vector<std::int32_t> draws;
        for (const auto& spin : spins) {
            for (int reel = 0; reel < 5; ++reel) {
                draws.push_back(
                    windowStop(spin.size() == 1 ? spin[0] : spin[static_cast<std::size_t>(reel)]));
            }
        }
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws(draws);
    }
    // Frames until the machine is idle with its reels at rest; false if it never is. Celebration
    // popups over the machine are dismissed as a player would, once each has grown.
    static bool runUntilIdle(kestrane::GenericSlotMachine* machine, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            dismissCelebration(machine);
            if (machine->spinCycleState == kestrane::Idle && !machine->isFreeSpinMode &&
                machine->getReelStripSimulator()->getIsSettled() && stack()->GetTopScreen() == machine) {
                return true;
            }
        }
        return false;
    }
    // A normal spin's popups cover an idle machine (the engine sets Idle after the completion
    // step), a free spin's keep it in ShowingPopups; either way the machine waits under them.
    static void dismissCelebration(const kestrane::GenericSlotMachine* machine) {
        if (stack()->GetTopScreen() == machine) {
            return;
        }
        auto* popup = dynamic_cast<oxb::PopUp*>(stack()->GetTopScreen());
        if (popup != nullptr && !popup->IsTweening()) {
            popup->ClosePopUp();
        }
    }
    static std::vector<int> grid(const TestMachine* machine) {
        std::vector<int> cells;
        for (engine::Object* cell : *machine->spinResultGrid) {
            cells.push_back(static_cast<lumora::BoxedNumber<int>*>(cell)->getValue());
        }
        return cells;
    }
    static std::vector<std::string> effects() {
        std::vector<std::string> played;
        if (engine::RecordingAudioBackend* audio = testing_support::recordingAudio()) {
            for (const std::string& call : audio->calls()) {
                if (call.rfind("playEffect ", 0) == 0) {
                    played.push_back(call.substr(11, call.find(' ', 11) - 11));
                }
            }
        }
        return played;
    }
    static void clearSounds() {
        if (engine::RecordingAudioBackend* audio = testing_support::recordingAudio()) {
            audio->clearCalls();
        }
    }

    // The engine's tunables, pay table and lines as the test found them, back after it.
    slots_test::SlotStateGuard engineState_;
    oxb::User* user_ = nullptr;
};

// The machine folders the server hands out (GLH_SERVED_DATA_DIR), unpacked from the built
// archives into the documents folder as the game unpacks them.
class ServedMachineTest : public GameMachineTest {
protected:
    using GameMachineTest::GameMachineTest;
    // The configuration sheets the server hands out (GLH_SERVED_DATA_DIR/sheets) as the game's data,
    // in place of the content fixture's, after `edit` (given the sheets by name) when there is one.
    static void useServedSheets(const std::function<void(Json::Value&)>& edit = {}) {
        Json::Value content(Json::objectValue);
        for (const auto& entry : fs::directory_iterator(fs::path(GLH_SERVED_DATA_DIR) / "sheets")) {
            if (entry.path().extension() != ".json")
                continue;
            std::ifstream in(entry.path());
            Json::Value rows;
            ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &rows, nullptr)) << entry.path();
            content[entry.path().stem().string()] = rows;
        }
        if (edit)
            edit(content);
        kestrane::KEGameDataManager::GetInstance()->setGameData(
            testing_support::parseObject(Json::writeString(Json::StreamWriterBuilder(), content)));
        oxb::GameData::DropInstanceForTesting();
    }
    static bool unpack(const std::string& archive, const std::string& folder) {
        auto* zip = new lumora::ZipArchive();
        const bool ok = zip->UnzipOpenFile(archive) && zip->UnzipFileTo(folder, true);
        const bool closed = zip->UnzipCloseFile();
        zip->release();
        return ok && closed;
    }
    void SetUp() override {
        GameMachineTest::SetUp();
        const std::string served = GLH_SERVED_DATA_DIR;
        std::ifstream in(served + "/machineConfig.json");
        Json::Value config;
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &config, nullptr));
        auto put = [&](const std::string& path, const std::string& folder) {
            ASSERT_TRUE(unpack(served + "/files/" + path, documents_.file(folder))) << path;
        };
        for (const Json::Value& machine : config["machines"]) {
            put(machine["machineAssetsName"].asString(), machine["machineName"].asString());
            put(machine["symbolAssetsName"].asString(), machine["machineName"].asString());
        }
        for (const Json::Value& row : config["WildAnimations"])
            put(row["assetsName"].asString(), "WildAnimation");
        for (const Json::Value& row : config["SymbolAnimations"])
            put(row["assetsName"].asString(), "SymbolsAndAnimations");
        for (const Json::Value& row : config["ColdWildsBonusGames"]) {
            put(row["assetsName"].asString(), row["folderName"].asString());
        }
        // The sounds the machines play come with the app, as in the game.
        std::vector<std::string> folders = engine::FileUtils::assetFolders();
        folders.push_back(GLH_GAME_PACK_DIR);
        engine::FileUtils::setAssetFolders(folders);
    }
};

}  // namespace machines_test
