#pragma once
// The hold-and-respin machine on its fixture of tests/fixtures/transformation (written by its
// generate.py): the base machine's harness with the fixture's "TRANSFORMATION", "SymbolsAndAnimations"
// and "WildAnimation" folders in the documents folder, the prize sheet "TransformationBonus" in the
// game data, the screen's own textures loaded as the loading transition would, and spins whose stops
// a test names by window, reel by reel.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LMREngine/Textures/LMRTextureCache.h"
#include "game/machines/transformation/TransformationBonusTable.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "game/machines/transformation/TransformationReelTweener.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "tests/machines/GameMachineTestSupport.h"

namespace machines_test {

inline fs::path transformationDir() {
    return fs::path(GLH_FIXTURES_DIR) / "transformation";
}

// The fixture's windows by name: stop k of every strip shows window k's cell of that reel.
inline int transformationStop(const std::string& name) {
    static const std::map<std::string, int> stops =
        readWindowStops(transformationDir() / "TRANSFORMATION" / "windows.json");
    return stops.at(name);
}

// Removes from a JSON text the object of an array holding the needle, with the comma that
// separated it from its neighbour.
inline void eraseJsonObjectWith(std::string& text, const std::string& needle) {
    const std::size_t at = text.find(needle);
    if (at == std::string::npos) {
        ADD_FAILURE() << needle << " not in the text";
        return;
    }
    const std::size_t open = text.rfind('{', at);
    const std::size_t close = text.find('}', at) + 1;
    if (text[close] == ',') {
        text.erase(open, close + 1 - open);
        return;
    }
    // The last of its array: the comma before it goes with it.
    const std::size_t comma = text.rfind(',', open);
    text.erase(comma, close - comma);
}

// The prize multipliers of the twelve steps (ids 1 to 12).
constexpr int kPrizeMultipliers[12] = {1, 2, 3, 5, 8, 10, 15, 20, 30, 50, 100, 200};

// Copies the fixture's folders into the documents folder and the prize sheet into the game data.
inline void installTransformationFixture(const fs::path& documents) {
    for (const char* folder : {"TRANSFORMATION", "SymbolsAndAnimations", "WildAnimation"}) {
        fs::copy(transformationDir() / folder, documents / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    kestrane::KEGameDataManager* data = kestrane::KEGameDataManager::GetInstance();
    engine::Dictionary* content = data->getGameData();
    if (content == nullptr) {
        content = engine::Dictionary::create();
        data->setGameData(content);
    }
    auto* rows = engine::Array::create();
    for (int id = 1; id <= 12; ++id) {
        engine::Dictionary* row = engine::Dictionary::create();
        row->setObject(engine::String::create(std::to_string(id)), "id");
        row->setObject(engine::String::create(std::to_string(4 + id)), "bonusSymbolCount");
        row->setObject(engine::String::create(std::to_string(kPrizeMultipliers[id - 1])),
                       "bonusMultiplierValue");
        rows->addObject(row);
    }
    content->setObject(rows, "TransformationBonus");
}

// Sixteen window names: "bonus" on the given reels, `rest` elsewhere.
inline std::vector<std::string> bonusOn(const std::vector<int>& reels, const std::string& rest = "loss") {
    std::vector<std::string> names(16, rest);
    for (int reel : reels) {
        names[static_cast<std::size_t>(reel)] = "bonus";
    }
    return names;
}
inline std::vector<int> firstReels(int count) {
    std::vector<int> reels;
    for (int r = 0; r < count; ++r) {
        reels.push_back(r);
    }
    return reels;
}

class TestTransformation : public oxb::TransformationMachine {
public:
    using TransformationMachine::TransformationMachine;
    kestrane::SlotMachineDataManager* data() const { return slotMachineDataManager; }
    oxb::TransformationReelTweener* reels() const { return GetTransformationReels(); }
    oxb::TransformationBonusTable* table() const { return GetBonusTable(); }
    using TransformationMachine::CreditPendingWinnings;
};

class TransformationTest : public GameMachineTest {
protected:
    void SetUp() override {
        GameMachineTest::SetUp();
        installTransformationFixture(fs::path(documents_.path()));
        user_->AddCoins(1000000 - kStartCoins);
        // As the lobby opens this machine; the first machine's new-player assist would otherwise
        // rewrite the second reel of some of the first 30 played spins.
        oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeTransformation);
    }
    void TearDown() override {
        oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeCreation);
        GameMachineTest::TearDown();
    }

    // The machine pushed and loaded, its screen textures loaded first as the transition does.
    TestTransformation* loadTransformation(bool testMode = false) {
        auto* machine = new TestTransformation("TRANSFORMATION");
        for (const engine::Object* name : *machine->GetTextureNameList()) {
            lumora::LMRTextureCache::LoadTexture(static_cast<const engine::String*>(name)->text(), false,
                                                 "png");
        }
        machine->RequestTestMode(testMode);
        machine->retain();  // a refused machine leaves the stack at once: its reason first
        push(machine);
        frames(1);
        EXPECT_FALSE(machine->IsRefused()) << machine->GetRefusal();
        machine->skipLevelUpPopup = true;
        machine->release();
        return machine;
    }
    // The next spins' stops: per spin, sixteen window names, or one for every reel.
    static void scriptGrids(const std::vector<std::vector<std::string>>& spins) {
        std::vector<std::int32_t> draws;
        for (const auto& spin : spins) {
            for (int reel = 0; reel < 16; ++reel) {
                draws.push_back(
                    transformationStop(spin.size() == 1 ? spin[0] : spin[static_cast<std::size_t>(reel)]));
            }
        }
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws(draws);
    }
    // Frames until the reels of the spin under way have all stopped; false if they never do.
    static bool untilReelsStop(TestTransformation* machine, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            if (!machine->getReelStripSimulator()->getIsSpinning()) {
                return true;
            }
        }
        return false;
    }
    // A popup over the machine closed as a player would, once it has grown.
    static void closePopUpOver(const TestTransformation* machine) {
        auto* popup = dynamic_cast<oxb::PopUp*>(stack()->GetTopScreen());
        if (stack()->GetTopScreen() != machine && popup != nullptr && !popup->IsTweening()) {
            popup->ClosePopUp();
        }
    }
    // Frames until the machine is idle with no bonus under way and its popups dismissed.
    static bool untilIdle(TestTransformation* machine, int limit = 6000) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            closePopUpOver(machine);
            if (machine->spinCycleState == kestrane::Idle && !machine->isFreeSpinMode &&
                !machine->_bonusactive && machine->getReelStripSimulator()->getIsSettled() &&
                stack()->GetTopScreen() == machine) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace machines_test
