#pragma once
// The cold-wilds machine on the machine fixture: its folder under the machine's name, the wild
// and bird sheets of "WildAnimation" loaded as the machine's loading would, the player record, and
// sheets with a chosen instant-money frequency and prize list.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/textures/Image.h"

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "game/machines/GHExpandingWildsAnimation.h"
#include "game/machines/RandomWildBird.h"
#include "game/machines/WildFireBirdsController.h"
#include "game/machines/ZivaDurudMachine.h"
#include "studio/slots/ResultObject.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/CallJournal.h"

namespace machines_test {

constexpr int kWild = 9;
// The stop that puts a reel's wild (place 16 of the fixture's strips, on reels 2 and 4) in row 0.
constexpr std::int32_t kWildInRow0 = 16;

class ColdMachine : public oxb::ZivaDurudMachine {
public:
    using ZivaDurudMachine::ZivaDurudMachine;
    oxb::CustomReelTweener* reels() const { return GetCustomReelTweener(); }
    kestrane::SlotMachineDataManager* data() const { return slotMachineDataManager; }
    engine::Array* evaluated() const { return evaluatedGrid; }
    oxb::ProgressiveJackpot* meter() const { return progressiveJackpot; }
    bool columnMarked(int reel) const { return wildColumns[reel]; }
    std::vector<std::string> history;
    void WriteDataToHistoryFile(const std::string& text) override {
        history.push_back(text);
        ZivaDurudMachine::WriteDataToHistoryFile(text);
    }
};

inline std::vector<int> cellsOf(const engine::Array* array) {
    std::vector<int> values;
    for (const engine::Object* cell : *array) {
        values.push_back(static_cast<const lumora::BoxedNumber<int>*>(cell)->getValue());
    }
    return values;
}

class ColdWildsTest : public GameMachineTest {
protected:
    using GameMachineTest::GameMachineTest;
    static constexpr const char* kSheets[] = {"WildAnimation/RandomWildBirdFireAnimation",
                                              "SymbolsAndAnimations/FireBird"};

    void SetUp() override {
        GameMachineTest::SetUp();
        fs::copy(fixtureDir() / "WildAnimation", fs::path(documents_.path()) / "WildAnimation",
                 fs::copy_options::recursive);
        for (const char* name : {"THEBATTLE", "RUVIROZUV", "ICEAGE", "HARMONY"}) {
            fs::copy(fixtureDir() / "Game", fs::path(documents_.path()) / name, fs::copy_options::recursive);
        }
        // The loading transition loads the machine's textures; these tests push machines directly.
        for (const char* sheet : kSheets) {
            lumora::LMRTextureCache::LoadTexture(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(sheet),
                                                 true, "png");
        }
        setType(oxb::GameUtils::TypeIceAge);
        setSheets(0, {});
    }
    void TearDown() override {
        oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeCreation);
        GameMachineTest::TearDown();
    }
    static void setType(oxb::GameUtils::machineTypes type) {
        oxb::GameUtils::GetInstance()->setCurrentMachineType(type);
    }
    // The content fixture with the instant-money frequency and prizes given (none: the fixture's),
    // with or without its level table.
    static void setSheets(int instantMoneyRounds, const std::vector<int>& prizes, bool levels = true) {
        std::string text = readText(fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json");
        if (!levels) {
            text.replace(text.find("\"ruinRate\""), 10, "\"noLevels\"");
        }
        const std::string rounds = "\"instantMoneyRounds\": 40";
        text.replace(text.find(rounds), rounds.size(),
                     "\"instantMoneyRounds\": " + std::to_string(instantMoneyRounds));
        if (!prizes.empty()) {
            const std::size_t start = text.find('[', text.find("\"InstantMoney\""));
            const std::size_t end = text.find(']', start);
            std::string rows = "[";
            for (std::size_t i = 0; i < prizes.size(); ++i) {
                rows += (i ? ", " : "") + std::string("{\"id\": ") + std::to_string(i + 1) +
                        ", \"value\": " + std::to_string(prizes[i]) + "}";
            }
            text.replace(start, end - start + 1, rows + "]");
        }
        kestrane::KEGameDataManager::GetInstance()->setGameData(testing_support::parseObject(text));
        oxb::GameData::DropInstanceForTesting();
    }
    ColdMachine* loadCold(const std::string& name = "ICEAGE") {
        auto* machine = push(new ColdMachine(name));
        frames(1);
        return machine;
    }
    static void stops(const std::vector<std::int32_t>& draws) {
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws(draws);
    }
    static bool settle(ColdMachine* machine, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            if (machine->reels()->getIsSettled()) {
                return true;
            }
        }
        return false;
    }
    bool unlocked(const char* id) const {
        return user_->getAchievements() != nullptr && user_->getAchievements()->objectForKey(id) != nullptr;
    }
    // The last read-back as a PNG under $GLH_SHELL_SHOTS (when set) or the test's temp folder.
    std::string saveShot(const std::string& name) const {
        const char* keep = std::getenv("GLH_SHELL_SHOTS");
        const fs::path folder =
            keep != nullptr ? fs::path(keep) / "cold-wilds" : fs::path(testing::TempDir());
        fs::create_directories(folder);
        const std::string path = (folder / (name + ".png")).string();
        engine::Image::writePng(path, testing_support::kShellWidth, testing_support::kShellHeight,
                                gl_.pixels().data(), true);
        return path;
    }
    static std::size_t calls(const std::string& prefix) {
        return testing_support::CallJournal::CallsOf(prefix).size();
    }

    // The test-mode half of a played run's agreement: a new `Machine` of the name in test mode from
    // the same seed, for as many paid spins as the played ledger holds, charges and wins the same
    // coins spin by spin. `more` checks the rest of the test mode's ledger before the machine goes.
    template <typename Machine, typename Ledger, typename More>
    void agreeInTestMode(const char* name, std::uint32_t seed, const Ledger& inPlay, More more) {
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        auto* simulated = new Machine(name);
        simulated->RequestTestMode(true);
        // One paid spin more than play's: the engine's test mode plays its very last paid spin in
        // the mode of the spin before it, so that one is left out of the comparison.
        simulated->testSpinTotal =
            1 + static_cast<std::int64_t>(std::count_if(inPlay.charges.begin(), inPlay.charges.end(),
                                                        [](std::int64_t charge) { return charge > 0; }));
        push(simulated);
        for (int i = 0; i < 10 && simulated->testSpinsRemaining > 0; ++i) {
            frames(1);
        }
        ASSERT_EQ(simulated->testSpinsRemaining, 0);
        const Ledger& inTest = simulated->ledger;
        ASSERT_GT(inTest.charges.size(), inPlay.charges.size());
        for (std::size_t spin = 0; spin < inPlay.charges.size(); ++spin) {
            ASSERT_EQ(inTest.charges[spin], inPlay.charges[spin]) << "spin " << spin;
            ASSERT_EQ(inTest.wins[spin], inPlay.wins[spin]) << "spin " << spin;
        }
        more(inTest);
        simulated->ExitScreen();
        frames(2);
    }
};

}  // namespace machines_test
