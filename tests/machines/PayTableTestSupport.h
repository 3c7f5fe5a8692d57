#pragma once
// The pay tables on the shell harness: the shell fixtures' "PopUp", "Paytable" and
// "TransformationPaytable" layouts, the machine fixture's symbol definition under each machine's
// name, its bonus games' definitions and its shared "SymbolsAndAnimations" in the documents folder,
// with the symbol sheet loaded as a machine would have left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/base/Array.h"
#include "game/machines/PayTablePopUp.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameUtils.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace machines_test {

constexpr const char* kMachineNames[] = {"CREATION", "COOLDOWN", "THEBATTLE",     "RUVIROZUV",
                                         "ICEAGE",   "HARMONY",  "TRANSFORMATION"};
constexpr int kPage = oxb::PayTablePopUp::kPageWidth;

class PayTableTest : public testing_support::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        const fs::path fixtures = fs::path(GLH_FIXTURES_DIR) / "machines";
        const fs::path documents(documents_.path());
        for (const char* folder : {"SymbolsAndAnimations", "glh_mac_FireBonus", "glh_mac_IceBonus"}) {
            fs::copy(fixtures / folder, documents / folder, fs::copy_options::recursive);
        }
        for (const char* name : kMachineNames) {
            fs::create_directories(documents / name);
            fs::copy_file(fixtures / "Game" / "SymbolDefinition.json",
                          documents / name / "SymbolDefinition.json");
        }
        symbolSheet_ = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("SymbolsAndAnimations/symbols");
        lumora::LMRTextureCache::LoadTexture(symbolSheet_, true, "png");
        lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(symbolSheet_, true);
    }
    void TearDown() override {
        lumora::LMRTextureCache::UnloadTexture(symbolSheet_);
        ShellTest::TearDown();
    }

    static float camera() { return lumora::EngineUtils::GetInstance()->getCameraX(); }
    static void setType(int type) {
        oxb::GameUtils::GetInstance()->setCurrentMachineType(static_cast<oxb::GameUtils::machineTypes>(type));
    }
    // Pushed, and grown when asked: the in-tween's 30 updates and a frame more.
    template <typename Popup>
    static Popup* open(Popup* popup, bool grown = true) {
        push(popup);
        frames(grown ? 32 : 1);
        return popup;
    }
    // Frames until the pages rest (page buttons enabled, camera on its target); false if never.
    static bool settle(const oxb::PayTablePopUp* popup, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            if (!popup->GetPager().IsDragging() &&
                camera() == static_cast<float>(popup->GetPager().GetTargetCamera()) &&
                buttonsEnabled(popup)) {
                return true;
            }
        }
        return false;
    }
    static bool buttonsEnabled(const oxb::PayTablePopUp* popup) {
        for (engine::Object* item : *popup->GetPager().GetPageButtons()) {
            if (static_cast<oxb::GHButton*>(item)->getCurrentState() == oxb::ButtonDisabled) {
                return false;
            }
        }
        return true;
    }
    static int childCount(const lumora::DisplayContainer* container, const std::string& name) {
        int count = 0;
        for (std::size_t i = 0; i < container->displayChildCount(); ++i) {
            count += container->displayChildAt(i)->GetName() == name ? 1 : 0;
        }
        return count;
    }
    // Writes a documents file.
    void writeDocument(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(documents_.path()) / fs::path(name).parent_path());
        documents_.write(name, text);
    }

    std::string symbolSheet_;
};

}  // namespace machines_test
