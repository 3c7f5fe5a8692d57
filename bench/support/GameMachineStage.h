#pragma once

// Header only: for the benchmarks that link the game and define GLH_BENCH_MACHINE_FIXTURES and
// GLH_BENCH_SHELL_FONTS.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "bench/support/GamePlayer.h"
#include "bench/support/MachineStage.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "studio/services/gamedata/KEGameDataManager.h"

namespace bench_support {

// A documents folder holding the machine fixture (under the given folder name) and its shared art,
// the shell fonts, the packaged border, the content sheets and a rich player record.
struct GameMachineStage : MachineStage {
    GameMachineStage(engine::HeadlessContext* context, const std::string& folder, const std::string& name)
        : MachineStage(name) {
        const std::filesystem::path fixtures(GLH_BENCH_MACHINE_FIXTURES);
        const std::filesystem::path documents = root / "documents";
        std::filesystem::create_directories(documents);
        std::filesystem::copy(fixtures / "Game", documents / folder,
                              std::filesystem::copy_options::recursive);
        for (const char* shared : {"SymbolsAndAnimations", "WildAnimation"}) {
            std::filesystem::copy(fixtures / shared, documents / shared,
                                  std::filesystem::copy_options::recursive);
        }
        engine::DocumentsFolder::setPath(documents.string());
        engine::FileUtils::setAssetFolders({GLH_BENCH_SHELL_FONTS, (fixtures / "package").string()});
        openStage(context);
        std::ifstream in(fixtures / ".." / "gamedata" / "content.json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        kestrane::KEGameDataManager::GetInstance()->setGameData(
            static_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(text.str())));
        installPlayer(1000000000);
    }
};

}  // namespace bench_support
