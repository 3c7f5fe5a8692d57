#pragma once

// The HUD's tests: a host screen that updates, draws and touches the HUD as the lobby and the
// machines do, and a fixture with the HUD's sheets, a player record and a fresh HUD made on first
// use.

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameData.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/support/ShellTestSupport.h"

namespace testing_support {

// The game under the HUD: a dark screen that hosts the bar as the lobby and machines do.
class HUDHostScreen : public ColourScreen {
public:
    HUDHostScreen() : ColourScreen(0.1f, 0.1f, 0.1f) {}
    void Update(std::int64_t) override { oxb::HUD::GetInstance()->Update(); }
    void Draw() override {
        ColourScreen::Draw();
        oxb::HUD::GetInstance()->Draw();
    }
    void HandleTouchAtX(int x, int y) override { oxb::HUD::GetInstance()->HandleTouchStart(x, y); }
    void HandleTouchMoveAtX(int x, int y) override { oxb::HUD::GetInstance()->HandleTouchMove(x, y); }
    void HandleTouchEndAtX(int x, int y) override { oxb::HUD::GetInstance()->HandleTouchEnd(x, y); }
};

// A screen's class without its namespace ("StatsScreen").
inline std::string screenName(const lumora::LMRGameScreen* screen) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*screen).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(*screen).name();
    std::free(demangled);
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
// The classes of the stacked screens, bottom first.
inline std::vector<std::string> stackedScreenNames() {
    std::vector<std::string> names;
    const lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    for (std::size_t i = 0; i < stack->GetScreenCount(); ++i) {
        names.push_back(screenName(stack->GetScreenAt(i)));
    }
    return names;
}

// Whether the screenshot shows about that colour at the design point; says what it shows when not.
inline testing::AssertionResult shotNear(const HostShot& shot, float x, float y, std::uint8_t r,
                                         std::uint8_t g, std::uint8_t b, int tolerance = 8) {
    if (rgbNear(shot.atDesign(x, y), r, g, b, tolerance)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "at " << x << "," << y << ": " << describe(shot.atDesign(x, y));
}

inline std::string hudSheetsText() {
    std::ifstream in(std::string(GLH_FIXTURES_DIR) + "/shell/HUDSheets.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sheets of "HUDSheets.json" and a player record held by the user-data manager; the social
// network, the rewards club and the record go back to their start afterwards.
inline oxb::User* installHUDPlayer() {
    setShellSheets(hudSheetsText());
    oxb::GameData::DropInstanceForTesting();
    auto* user = new oxb::User();
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
    user->release();
    return user;
}
inline void removeHUDPlayer() {
    oxb::HUD::DropInstanceForTesting();
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(nullptr);
    kestrane::KEUserDataManager::GetInstance()->Reset();
    kestrane::KEFacebookAdapter::GetInstance()->Reset();
    kestrane::KestraneRewardsClubManager::GetInstance()->Reset();
    oxb::GameData::DropInstanceForTesting();
    // The record's local copy goes, or the next record would start from it.
    lumora::LMRUserDefaults::standardUserDefaults()->setCCObject(nullptr, oxb::User::kLocalDataKey);
    lumora::LMRUserDefaults::standardUserDefaults()->synchronize();
    lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
}
// Replaces one sheet of the current game data (a fresh GameData reads "mobileDefaults" again).
inline void setHUDSheet(const std::string& name, const std::string& sheetJson) {
    kestrane::KEGameDataManager::GetInstance()->getGameData()->setObject(
        lumora::LMRJSONParser::ParseData(sheetJson), name);
    oxb::GameData::DropInstanceForTesting();
}

class HUDTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        user_ = installHUDPlayer();
    }
    void TearDown() override {
        removeHUDPlayer();
        ShellTest::TearDown();
    }

    static oxb::HUD* hud() { return oxb::HUD::GetInstance(); }
    static void updates(int count) {
        for (int i = 0; i < count; ++i) {
            hud()->Update();
        }
    }
    // A fresh start within a test: no HUD, a new record, the session state, the journals.
    void removeHUDPlayerAndReinstall() {
        removeHUDPlayer();
        oxb::GameUtils::DropInstanceForTesting();
        oxb::AnalyticManager::ResetForTesting();
        analytics_->clear();
        testing_support::CallJournal::Clear();
        user_ = installHUDPlayer();
    }
    // The record's level and experience, as a loaded record has them.
    void setProgress(int level, long long xp) {
        user_->setLevel(level);
        user_->AddXP(xp - user_->getXP());
    }
    static std::string text(const lumora::LMRBMFontLabel* label) {
        return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                      : std::string("<none>");
    }

    oxb::User* user_ = nullptr;
};

}  // namespace testing_support
