#pragma once

// Lobby tiles under test: a scripted stand-in of the asset jobs, the machine rows of the shell
// fixtures, and a screen that lays tiles out from the lobby layout as the lobby does.

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "game/shell/lobby/MachineAssetJobs.h"
#include "game/shell/lobby/MachineInfo.h"
#include "game/state/GameData.h"
#include "game/state/User.h"
#include "studio/services/downloads/AssetHolder.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/support/JsonTestHelpers.h"
#include "tests/support/LobbyTileScreen.h"

namespace testing_support {

// The asset jobs as the tiles rely on them, scripted. A folder with an answer of its own gets that
// answer; any other folder is treated as the download machinery does: with no current job it
// becomes the current job's and answers 1, with a current job of another folder it answers 4, with
// its own the current status. Every call is recorded.
class ScriptedAssetJobs : public oxb::MachineAssetJobs {
public:
    struct Query {
        std::string folder;
        std::string assets;  // the descriptor list's JSON
    };

    int DownloadAndExtractToFolder(const std::string& folder, engine::Array* assets, bool online) override {
        (void)online;
        queries.push_back({folder, lumora::LMRJSONParser::GetJsonString(assets)});
        lastAssets = assets->count();
        const auto answer = answers.find(folder);
        if (answer != answers.end()) {
            return answer->second;
        }
        if (status == kestrane::kAssetJobNone) {
            status = kestrane::kAssetJobInProgress;
            current = folder;
            return status;
        }
        return current == folder ? status : kestrane::kAssetJobDownloadNeeded;
    }
    int getCurrentStatus() override { return status; }
    float getCurrentProgress() override { return progress; }
    void CloseCurrentDownloadAndExtract() override {
        ++closedFinished;
        close();
    }
    void CloseFailedDownloadAndExtract() override {
        ++closedFailed;
        close();
    }
    void ExtractDirectly(const std::string& folder, engine::Array* assets) override {
        extracted.push_back({folder, lumora::LMRJSONParser::GetJsonString(assets)});
    }
    bool IsDownloadingAssetsTo(const std::string& folder) override {
        return status != kestrane::kAssetJobNone && current == folder;
    }
    bool IsCurrentJobDamaged() override { return false; }

    std::map<std::string, int> answers;
    int status = kestrane::kAssetJobNone;
    std::string current;
    float progress = 0.0f;
    int closedFinished = 0;
    int closedFailed = 0;
    std::size_t lastAssets = 0;
    std::vector<Query> queries;
    std::vector<Query> extracted;

private:
    void close() {
        status = kestrane::kAssetJobNone;
        current.clear();
    }
};

inline engine::Array* parseArray(const std::string& json) {
    auto* array = dynamic_cast<engine::Array*>(lumora::LMRJSONParser::ParseData(json));
    EXPECT_NE(array, nullptr) << json;
    return array;
}

// A fresh player record, held by the user-data manager.
inline oxb::User* installNewUser() {
    auto* user = new oxb::User();
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
    user->release();
    return user;
}

// The fixture's machine configuration: the server's rows and the edge rows.
inline engine::Dictionary* lobbyMachineConfig() {
    std::ifstream in(std::string(GLH_FIXTURES_DIR) + "/shell/LobbyMachines.json");
    std::stringstream text;
    text << in.rdbuf();
    return parseObject(text.str());
}

// The "machines" row of that name in the game data's configuration, or null.
inline engine::Dictionary* machineRow(const std::string& name) {
    engine::Array* rows = oxb::GameData::GetInstance()->GetMachineConfigValues();
    for (engine::Object* item : *rows) {
        auto* row = dynamic_cast<engine::Dictionary*>(item);
        const auto* value =
            row ? dynamic_cast<const engine::String*>(row->objectForKey("machineName")) : nullptr;
        if (value != nullptr && value->text() == name) {
            return row;
        }
    }
    return nullptr;
}

// A machine configuration of a strip described by letters, one tile each: "P" an unlocked machine
// whose assets are on the device (the jobs answer ready), "L" a locked one. Tile i is the fixture's
// row i % 7 under its own name (the seven machines first), so types follow the server's order.
inline void configureLobbyStrip(ScriptedAssetJobs& jobs, const std::string& strip) {
    static constexpr const char* kSeven[] = {"CREATION", "COOLDOWN", "THEBATTLE",     "RUVIROZUV",
                                             "ICEAGE",   "HARMONY",  "TRANSFORMATION"};
    auto* machines = new engine::Array();
    for (std::size_t i = 0; i < strip.size(); ++i) {
        // A fresh copy of the fixture for every row, so that renamed rows stay apart.
        engine::Dictionary* fixture = lobbyMachineConfig();
        auto* rows = static_cast<engine::Array*>(fixture->objectForKey("machines"));
        auto* row = static_cast<engine::Dictionary*>(rows->objectAt(i % 7));
        const std::string name = i < 7 ? kSeven[i] : "EXTRA" + std::to_string(i);
        row->setObject(engine::String::create(name), "machineName");
        row->setObject(engine::String::create(strip[i] == 'P' ? "1" : "0"), "unlockedMachine");
        jobs.answers[name] = kestrane::kAssetJobReady;
        machines->addObject(row);
    }
    auto* config = new engine::Dictionary();
    config->setObject(machines, "machines");
    machines->release();
    oxb::GameData::GetInstance()->setMachineConfig(config);
    config->release();
}

// Records the ready callback's machine names.
class ReadyRecorder : public engine::Object {
public:
    void Ready(engine::String* name) { names.push_back(name->text()); }
    std::vector<std::string> names;
};

}  // namespace testing_support
