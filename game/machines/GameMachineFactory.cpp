/*
 * Turns a machine type or a lobby name into a newly allocated machine through one constant table.
 * CreateForHost settles the type first and returns null before touching shared state; after that
 * it installs the configuration sheets, a player record, the server address and the session's
 * machine type, and makes the machine last because the machine classes read that state when made.
 * The caller gets a raw pointer. SetCheatForHost leaves its choice in the same session state,
 * where the machine picks it up when a result is generated.
 */
#include "game/machines/GameMachineFactory.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Log.h"
#include "game/machines/ExpandingWildsMachine.h"
#include "game/machines/GHMachineLoadingScreen.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {

constexpr const char* kTag = "GameMachineFactory";

// Gives the different constructors one common signature, so that a table row can hold any of them
// as a plain function pointer.
template <class Machine>
GenericGlimmerhallMachine* make(const std::string& machineName) {
    return new Machine(machineName);
}

// Several types may share one class, but a type or lobby name should stand in one row: both
// lookups stop at the first match, so a second row with the same key would not be reached.
struct MachineClass {
    GameUtils::machineTypes type;
    const char* lobbyName;
    GenericGlimmerhallMachine* (*create)(const std::string& machineName);
};

// A machine type opens the class of its row.
constexpr MachineClass kMachineClasses[] = {
    {GameUtils::TypeCreation, "CREATION", &make<ExpandingWildsMachine>},
    {GameUtils::TypeCooldown, "COOLDOWN", &make<ExpandingWildsMachine>},
    {GameUtils::TypeTheBattle, "THEBATTLE", &make<ZivaDurudMachine>},
    {GameUtils::TypeRuvirozuv, "RUVIROZUV", &make<ZivaDurudMachine>},
    {GameUtils::TypeIceAge, "ICEAGE", &make<ZivaDurudMachine>},
    {GameUtils::TypeHarmony, "HARMONY", &make<ZivaDurudMachine>},
    {GameUtils::TypeTransformation, "TRANSFORMATION", &make<TransformationMachine>},
};

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const MachineClass* rowOf(int type) {
    for (const MachineClass& row : kMachineClasses) {
        if (row.type == type) {
            return &row;
        }
    }
    return nullptr;
}

// A file that can't be opened gives an empty string rather than an error, so the parser is what
// decides whether the content is usable.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The configuration sheets as the server sends them: one JSON object of sheets, or a folder with
// one NAME.json array per sheet. Null when nothing readable is there.
engine::Dictionary* readSheets(const std::string& path) {
    // The error_code overloads report a bad path without throwing. A missing path therefore counts
    // as no folder and goes on to the single-file branch.
    std::error_code failed;
    if (!std::filesystem::is_directory(path, failed)) {
        return dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(readFile(path)));
    }
    engine::Dictionary* sheets = engine::Dictionary::create();
    for (const auto& entry : std::filesystem::directory_iterator(path, failed)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // A file whose top level is not an array is left out, and the other sheets of the folder
        // still load.
        if (auto* rows =
                dynamic_cast<engine::Array*>(lumora::LMRJSONParser::ParseData(readFile(entry.path())))) {
            sheets->setObject(rows, entry.path().stem().string());
        }
    }
    // An empty result is reported as null so that CreateForHost logs a warning and keeps the
    // configuration already installed instead of replacing it with nothing.
    return sheets->empty() ? nullptr : sheets;
}

}  // namespace

namespace {
constexpr const char* kHostLoadingText = "Loading...";
}  // namespace

int GameMachineFactory::TypeForName(const std::string& machineName) {
    for (const MachineClass& row : kMachineClasses) {
        // The comparison is exact, case included: "CREATION" finds its row while "creation" falls
        // through to -1.
        if (machineName == row.lobbyName) {
            return row.type;
        }
    }
    return -1;
}

GenericGlimmerhallMachine* GameMachineFactory::Create(int type, const std::string& machineName) {
    const MachineClass* row = rowOf(type);
    return row != nullptr ? row->create(machineName) : nullptr;
}

GenericGlimmerhallMachine* GameMachineFactory::CreateForHost(const std::string& machineName, int type,
                                                             std::int64_t coins, const std::string& sheets) {
    if (type < 0) {
        type = TypeForName(machineName);
    }
    // Checked before the first change to shared state, because the steps below are not undone on
    // failure.
    if (rowOf(type) == nullptr) {
        return nullptr;
    }
    if (!sheets.empty()) {
        if (engine::Dictionary* content = readSheets(sheets)) {
            kestrane::KEGameDataManager::GetInstance()->setGameData(content);
        } else {
            engine::log(engine::LogPriority::Warn, kTag, "no configuration sheets in %s", sheets.c_str());
        }
    }
    kestrane::KEUserDataManager* users = kestrane::KEUserDataManager::GetInstance();
    // An existing record keeps its balance; the coins argument counts just for a record made here.
    if (users->getKEUserObject() == nullptr) {
        auto* record = new User();
        users->setKEUserObject(record);
        // The record is still used on the next line, so this relies on the manager having taken
        // its own reference in setKEUserObject.
        record->release();
        record->AddCoins(coins);
    }
    // Without the loading, nothing else points the server calls of a machine (its tournament, its
    // jackpot) at the game server.
    if (!lumora::ServerAddresses::gameServerRPC().empty()) {
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
    }
    GameUtils* state = GameUtils::GetInstance();
    state->setCurrentMachineType(static_cast<GameUtils::machineTypes>(type));
    GenericGlimmerhallMachine* machine = Create(type, machineName);
    if (machine != nullptr) {
        // The host opens it through the loading transition, as the lobby does, behind the machine
        // loading screen.
        GHMachineLoadingScreen* loading = state->getMachineLoadingScreenDelegate();
        lumora::LMRLoadingScreen::GetInstance()->delegate = loading;
        loading->SetMachineText(kHostLoadingText, machineName);
    }
    return machine;
}

bool GameMachineFactory::SetCheatForHost(const std::string& name) {
    static const struct {
        const char* name;
        GameUtils::cheatTypes cheat;
    } kCheats[] = {{"firewild", GameUtils::CheatFireWild},   {"icewild", GameUtils::CheatIceWild},
                   {"bothwilds", GameUtils::CheatBothWilds}, {"firebonus", GameUtils::CheatFireBonus},
                   {"icebonus", GameUtils::CheatIceBonus},   {"scatter", GameUtils::CheatScatterBonus},
                   {"jackpot", GameUtils::CheatJackpotWin}};
    for (const auto& row : kCheats) {
        if (name == row.name) {
            // The choice waits in the session state until HandleCheats reads and clears it.
            // Setting a second cheat before then replaces the first.
            GameUtils::GetInstance()->setCurrentCheatType(row.cheat);
            return true;
        }
    }
    return false;
}

}  // namespace oxb
