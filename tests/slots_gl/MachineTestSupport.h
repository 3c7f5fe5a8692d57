#pragma once
// The machine screen on the fixture machines: "Fixture" (the reel machine of fixtures/slots/Reels
// with the skin of fixtures/slots/Skin) and "Plain" (the same without scatter and bonus symbols),
// copied into a fresh documents folder, with a headless context for the textures, the HD design
// size and the skin's font; and a machine that records its hooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "studio/slots/GenericSlotMachine.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotStateEvaluator.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/ScreenTestSupport.h"

namespace machine_test {

namespace fs = std::filesystem;

inline fs::path fixturesDir() {
    return fs::path(GLH_FIXTURES_DIR) / "slots";
}

// The slot engine's tunables back to their start values.
inline void resetEngineConstants() {
    using namespace kestrane::SlotEngineConstants;
    lineAnimDuration = 60;
    winAnimDuration = 1;
    numSymbolsForBonus = 3;
    minSymbolsForFreespin = 3;
    bonusPayoutFactor = 4;
    symWild = 9;
    symFreeSpin = 10;
    symBonus = 11;
    symJackpot = 0;
    numRows = 3;
    numCols = 5;
}

// Thirty lines over three rows (the bet data's largest line count): the rows each line passes on reels 1
// to 5.
inline const std::vector<std::vector<int>>& lineRows() {
    static const std::vector<std::vector<int>> rows = {
        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2}, {1, 0, 0, 0, 1},
        {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}, {1, 2, 1, 0, 1}, {1, 0, 1, 2, 1}, {0, 1, 1, 1, 0},
        {2, 1, 1, 1, 2}, {0, 1, 0, 1, 0}, {2, 1, 2, 1, 2}, {1, 1, 0, 1, 1}, {1, 1, 2, 1, 1}, {0, 0, 2, 0, 0},
        {2, 2, 0, 2, 2}, {0, 2, 2, 2, 0}, {2, 0, 0, 0, 2}, {0, 2, 0, 2, 0}, {2, 0, 2, 0, 2}, {1, 0, 2, 0, 1},
        {1, 2, 0, 2, 1}, {0, 1, 2, 2, 2}, {2, 1, 0, 0, 0}, {0, 0, 0, 1, 2}, {2, 2, 2, 1, 0}, {1, 1, 1, 0, 2}};
    return rows;
}

inline void installLines() {
    std::vector<std::int32_t> cells;
    for (const auto& line : lineRows()) {
        for (int reel = 0; reel < 5; ++reel) {
            cells.push_back(line[static_cast<std::size_t>(reel)] * 5 + reel);
        }
    }
    kestrane::SlotStateEvaluator evaluator;
    evaluator.SetLines(cells.data(), static_cast<int>(lineRows().size()), 5);
}

// Copies the fixture machine into documents/<name>; plain takes the strips without 10 and 11.
inline void installMachine(const std::string& documents, const std::string& name, bool plain = false) {
    const fs::path folder = fs::path(documents) / name;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(fixturesDir() / "Reels")) {
        if (entry.path().extension() != ".py") {
            fs::copy_file(entry.path(), folder / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    for (const char* file : {"SkinDefinition.json", "skin-hd.png", "skin-hd.json"}) {
        fs::copy_file(fixturesDir() / "Skin" / file, folder / file, fs::copy_options::overwrite_existing);
    }
    if (plain) {
        fs::copy_file(fixturesDir() / "Skin" / "PlainSymbolDefinition.json", folder / "SymbolDefinition.json",
                      fs::copy_options::overwrite_existing);
    }
}

// A machine that writes its hooks into a journal and keeps a fake player record the way the game's
// machine does: charged in UpdateUserCoinBalance, paid when the result arrives.
class RecordingMachine : public kestrane::GenericSlotMachine {
public:
    explicit RecordingMachine(const std::string& name) : GenericSlotMachine(name) {}

    void LoadContent() override {
        GenericSlotMachine::LoadContent();
        if (!IsRefused()) {
            installLines();
        }
    }
    void UpdateUserCoinBalance() override {
        note("UpdateUserCoinBalance");
        record -= static_cast<std::int64_t>(slotMachineDataManager->GetBetLines()) *
                  slotMachineDataManager->GetBetAmountPerLine();
    }
    void GenerateRiggedReels() override {
        note("GenerateRiggedReels");
        for (std::size_t i = 0; i < spinResultGrid->count(); ++i) {
            spinResultGrid->replaceObjectAt(i, lumora::BoxedNumber<int>::numberWithValue(riggedSymbol));
        }
    }
    void PreSpinGeneration() override { note("PreSpinGeneration"); }
    // A queued grid replaces the drawn one, as the game's cheats and steering do.
    void PostSpinGeneration() override {
        note("PostSpinGeneration");
        if (!isSpinRigged && !forcedGrids.empty()) {
            for (std::size_t i = 0; i < forcedGrids.front().size() && i < spinResultGrid->count(); ++i) {
                spinResultGrid->replaceObjectAt(
                    i, lumora::BoxedNumber<int>::numberWithValue(forcedGrids.front()[i]));
            }
            forcedGrids.erase(forcedGrids.begin());
        }
        if (!isSpinRigged) {
            drawnGrids.push_back(grid());
        }
    }
    std::vector<int> grid() const {
        std::vector<int> cells;
        for (engine::Object* cell : *spinResultGrid) {
            cells.push_back(static_cast<lumora::BoxedNumber<int>*>(cell)->getValue());
        }
        return cells;
    }
    void PreEvaluation() override {
        note("PreEvaluation");
        if (onPreEvaluation) {
            onPreEvaluation(*this);
        }
    }
    void PostEvaluation() override {
        note("PostEvaluation");
        if (onPostEvaluation) {
            onPostEvaluation(*this);
        }
    }
    void DoBonusAction() override { note("DoBonusAction"); }
    void FreeSpinStartAction() override { note("FreeSpinStartAction"); }
    void NormalSpinStartAction() override { note("NormalSpinStartAction"); }
    void SpinCompleted() override {
        note("SpinCompleted");
        if (lastSpinResult != nullptr) {
            record += lastSpinResult->totalWin;
            wins.push_back(lastSpinResult->totalWin);
        }
        GenericSlotMachine::SpinCompleted();
    }
    void ReelStopAction(int reel) override { note("ReelStopAction " + std::to_string(reel)); }
    void HandleOutOfCoinsFlow() override { note("HandleOutOfCoinsFlow"); }
    void OnSpinCompletion() override { note("OnSpinCompletion"); }
    void OnFreeSpinCompletion() override { note("OnFreeSpinCompletion"); }
    void HandleSpinButtonTextureChanges() override { note("HandleSpinButtonTextureChanges"); }
    void OnWinLineChange() override { note("OnWinLineChange " + std::to_string(shownWinLine)); }

    void note(const std::string& hook) {
        if (recording) {
            journal.push_back(hook);
        }
    }
    std::vector<std::string> take() {
        std::vector<std::string> lines;
        lines.swap(journal);
        return lines;
    }

    bool recording = true;
    std::vector<std::string> journal;
    std::vector<std::int64_t> wins;
    std::int64_t record = 0;
    int riggedSymbol = 9;
    std::function<void(RecordingMachine&)> onPreEvaluation;
    std::function<void(RecordingMachine&)> onPostEvaluation;
    std::vector<std::vector<int>> forcedGrids;
    // The grid each spin evaluated first (after a forced grid, before any rigging), in order.
    std::vector<std::vector<int>> drawnGrids;
    using kestrane::GenericSlotMachine::slotMachineDataManager;
};

// A fresh documents folder with the fixture machines, the HD design size, the skin's font, seeded
// streams and the engine's tunables at their start values.
class MachineTest : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        testing_support::HeadlessGL::prepareEnvironment();
        gl_ = std::make_unique<testing_support::HeadlessGL>(480, 320);
        ASSERT_TRUE(gl_->ok()) << gl_->error();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        settings->designWidth = 480;
        settings->designHeight = 320;
        fontFolder_ = testing_support::makeUniqueTempFolder("machine-font");
        fs::copy_file(fs::path(GLH_DEJAVU_DIR) / "DejaVuSans.ttf",
                      fs::path(fontFolder_) / "BatmanForeverAlternate.ttf");
        std::vector<std::string> folders = engine::FileUtils::assetFolders();
        folders.push_back(fontFolder_);
        engine::FileUtils::setAssetFolders(folders);
        resetEngineConstants();
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        installMachine(documents_.path(), "Fixture");
        installMachine(documents_.path(), "Plain", true);
    }
    void TearDown() override {
        testing_support::ScreenStackScope::reset();
        resetEngineConstants();
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        settings->designWidth = 0;
        settings->designHeight = 0;
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        std::error_code error;
        fs::remove_all(fontFolder_, error);
        DesktopFilesTest::TearDown();
    }

    // A machine pushed on the stack and loaded; the stack holds it.
    RecordingMachine* push(const std::string& name, bool testMode = false) {
        auto* machine = new RecordingMachine(name);
        machine->RequestTestMode(testMode);
        stack()->AddScreen(machine);
        return machine;
    }
    // The "Fixture" machine pushed with `coins` for the player, its scatter and bonus symbols named
    // and the hooks its loading journalled dropped.
    RecordingMachine* pushFixture(std::int64_t coins = 10000) {
        RecordingMachine* machine = push("Fixture");
        EXPECT_FALSE(machine->IsRefused()) << machine->GetRefusal();
        machine->userCoins = machine->coinsDisplayed = machine->record = coins;
        // A game machine names its scatter and bonus symbols after the engine's constructor.
        kestrane::SlotEngineConstants::symFreeSpin = 10;
        kestrane::SlotEngineConstants::symBonus = 11;
        machine->take();
        return machine;
    }
    static lumora::LMRScreenManager* stack() { return lumora::EngineUtils::GetInstance()->screenManager; }
    // One frame of the screen part: notifications, the stack's step and drawing.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            testing_support::screenFrame(++milliseconds_);
        }
    }
    // Frames until the machine is idle with its reels at rest, at most `limit`; false if it never is.
    bool runUntilIdle(RecordingMachine* machine, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            frame();
            if (machine->spinCycleState == kestrane::Idle &&
                machine->getReelStripSimulator()->getIsSettled()) {
                return true;
            }
        }
        return false;
    }

    std::uint32_t seed = 1234;
    testing_support::DisplayScope display_{true};
    std::unique_ptr<testing_support::HeadlessGL> gl_;
    std::string fontFolder_;
    std::int64_t milliseconds_ = 0;
};

}  // namespace machine_test
