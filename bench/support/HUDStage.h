#pragma once

// Header only, as the game scene: the support library links the engine alone. For benchmarks that
// define GLH_BENCH_SHELL_FIXTURES and GLH_BENCH_SHELL_FONTS.

#include <fstream>
#include <sstream>
#include <string>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/files/FileUtils.h"
#include "game/shell/hud/HUD.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace bench_support {

// The game under the bar, hosting it as the lobby and the machines do.
class HUDHostScreen : public lumora::LMRGameScreen {
public:
    void Update(std::int64_t) override { oxb::HUD::GetInstance()->Update(); }
    void Draw() override { oxb::HUD::GetInstance()->Draw(); }
};

// The shell fixtures and fonts as assets, the HUD's sheets, and a fresh player record held by the
// user-data manager.
inline oxb::User* installHUDPlayer() {
    engine::FileUtils::setAssetFolders({GLH_BENCH_SHELL_FIXTURES, GLH_BENCH_SHELL_FONTS});
    std::ifstream in(std::string(GLH_BENCH_SHELL_FIXTURES) + "/HUDSheets.json");
    std::ostringstream sheets;
    sheets << in.rdbuf();
    kestrane::KEGameDataManager::GetInstance()->setGameData(
        dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(sheets.str())));
    auto* user = new oxb::User();
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
    user->release();
    return user;
}

// Drops the bar and the record.
inline void removeHUDPlayer() {
    oxb::HUD::DropInstanceForTesting();
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(nullptr);
}

}  // namespace bench_support
